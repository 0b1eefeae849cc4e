#include "ai/WhisperLogMel.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace ornik {

namespace {

constexpr int kHalfFrame = WhisperLogMel::kFftSize / 2;
// Mirrored samples beyond each end of the real samples.
constexpr int kMirror = kHalfFrame;
constexpr double kTopMel = 45.245640471924965; // Slaney mel of 8000 Hz
constexpr double kLogStep = 0.06875177742094912; // ln(6.4) / 27
constexpr double kPowerFloor = 1e-10;
constexpr float kDynamicRange = 8.0f;

// Slaney mel to Hz: linear below 1000 Hz (mel 15), logarithmic above.
double melToHz(double mel)
{
    return mel < 15.0 ? 200.0 * mel / 3.0 : 1000.0 * std::exp(kLogStep * (mel - 15.0));
}

AVComplexFloat* allocateComplex(int count)
{
    return static_cast<AVComplexFloat*>(av_malloc(size_t(count) * sizeof(AVComplexFloat)));
}

} // namespace

WhisperLogMel::WhisperLogMel() = default;
WhisperLogMel::~WhisperLogMel() = default;

bool WhisperLogMel::init()
{
    if (isReady())
        return true;
    buildFilters();
    for (int k = 0; k < kFftSize; ++k)
        window_[k] = float(0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * k / kFftSize)));
    return buildTransforms();
}

bool WhisperLogMel::buildTransforms()
{
    static_assert(kConvolutionSize >= 2 * kFftSize - 1 && (kConvolutionSize & (kConvolutionSize - 1)) == 0);
    chirp_.reset(allocateComplex(kFftSize));
    kernel_.reset(allocateComplex(kConvolutionSize));
    signal_.reset(allocateComplex(kConvolutionSize));
    spectrum_.reset(allocateComplex(kConvolutionSize));
    if (!chirp_ || !kernel_ || !signal_ || !spectrum_)
        return false;
    AVTXContext* forward = nullptr;
    AVTXContext* inverse = nullptr;
    av_tx_fn forwardFn = nullptr;
    av_tx_fn inverseFn = nullptr;
    const float scale = 1.0f;
    const int forwardStatus = av_tx_init(&forward, &forwardFn, AV_TX_FLOAT_FFT, 0, kConvolutionSize, &scale, 0);
    forward_.reset(forward);
    const int inverseStatus = av_tx_init(&inverse, &inverseFn, AV_TX_FLOAT_FFT, 1, kConvolutionSize, &scale, 0);
    inverse_.reset(inverse);
    if (forwardStatus < 0 || inverseStatus < 0 || !forward_ || !inverse_ || !forwardFn || !inverseFn)
        return false;

    // nk = (n² + k² - (k - n)²) / 2 turns the transform into a convolution with the conjugate chirp:
    // X_k = c_k Σ_n (x_n c_n) conj(c_(k-n)) with c_m = exp(-iπm²/N). m² is reduced modulo 2N first, so
    // the angles stay exact for every m.
    std::array<std::complex<double>, kFftSize> chirp;
    for (int m = 0; m < kFftSize; ++m)
        chirp[m] = std::polar(1.0, -std::numbers::pi * double((m * m) % (2 * kFftSize)) / kFftSize);
    for (int m = 0; m < kFftSize; ++m)
        chirp_.get()[m] = { float(chirp[m].real()), float(chirp[m].imag()) };
    // The kernel holds conj(c_m) at lags -(N-1) to N-1, wrapped into kConvolutionSize >= 2N - 1 without
    // overlap. It is even in m, so its transform is a cosine sum (the same for either sign convention),
    // computed here in double precision.
    std::array<double, kConvolutionSize> cosine;
    for (int j = 0; j < kConvolutionSize; ++j)
        cosine[j] = std::cos(2.0 * std::numbers::pi * j / kConvolutionSize);
    for (int j = 0; j < kConvolutionSize; ++j) {
        std::complex<double> sum = std::conj(chirp[0]);
        for (int m = 1; m < kFftSize; ++m)
            sum += 2.0 * std::conj(chirp[m]) * cosine[(m * j) % kConvolutionSize];
        sum /= double(kConvolutionSize);
        kernel_.get()[j] = { float(sum.real()), float(sum.imag()) };
    }
    forwardFn_ = forwardFn;
    inverseFn_ = inverseFn;
    return true;
}

void WhisperLogMel::buildFilters()
{
    std::array<double, kBands + 2> hz;
    for (int k = 0; k < kBands + 2; ++k)
        hz[k] = melToHz(k * kTopMel / (kBands + 1));
    filters_.assign(size_t(kBands) * kBins, 0.0f);
    for (int band = 0; band < kBands; ++band) {
        const double lower = hz[band];
        const double centre = hz[band + 1];
        const double upper = hz[band + 2];
        const double area = 2.0 / (upper - lower);
        firstBin_[band] = kBins;
        endBin_[band] = 0;
        for (int bin = 0; bin < kBins; ++bin) {
            const double frequency = bin * double(kSampleRate) / kFftSize;
            const double rising = (frequency - lower) / (centre - lower);
            const double falling = (upper - frequency) / (upper - centre);
            const float weight = float(std::max(0.0, std::min(rising, falling)) * area);
            filters_[size_t(band) * kBins + bin] = weight;
            if (weight != 0.0f) {
                firstBin_[band] = std::min(firstBin_[band], bin);
                endBin_[band] = bin + 1;
            }
        }
    }
}

std::vector<float> WhisperLogMel::compute(const float* samples, int count)
{
    const int n = count <= 0 ? 0 : std::min(count, kWindowSamples);
    const int mirror = n > 1 ? std::min(kMirror, n - 1) : 0;
    // Sample i of the padded window: the real samples, mirrored without repeating the edge sample at
    // both ends, silence elsewhere.
    auto padded = [samples, n, mirror](int i) -> float {
        if (i >= 0 && i < n)
            return samples[i];
        if (i < 0 && -i <= mirror)
            return samples[-i];
        if (i >= n && i - (n - 1) <= mirror)
            return samples[2 * (n - 1) - i];
        return 0.0f;
    };

    std::vector<float> mel(size_t(kBands) * kFrames);
    const AVComplexFloat* chirp = chirp_.get();
    const AVComplexFloat* kernel = kernel_.get();
    AVComplexFloat* signal = signal_.get();
    AVComplexFloat* spectrum = spectrum_.get();
    std::array<float, kBins> power;
    float top = -1e30f;
    for (int frame = 0; frame < kFrames; ++frame) {
        const int first = frame * kHop - kHalfFrame;
        const bool inside = first >= 0 && first + kFftSize <= n;
        for (int k = 0; k < kFftSize; ++k) {
            const float value = (inside ? samples[first + k] : padded(first + k)) * window_[k];
            signal[k] = { value * chirp[k].re, value * chirp[k].im };
        }
        // Rewritten every frame: the inverse transform below leaves its result here.
        std::fill(signal + kFftSize, signal + kConvolutionSize, AVComplexFloat { 0.0f, 0.0f });
        forwardFn_(forward_.get(), spectrum, signal, sizeof(AVComplexFloat));
        for (int k = 0; k < kConvolutionSize; ++k) {
            const AVComplexFloat a = spectrum[k];
            const AVComplexFloat b = kernel[k];
            spectrum[k] = { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
        }
        inverseFn_(inverse_.get(), signal, spectrum, sizeof(AVComplexFloat));
        // Bin k is c_k times the convolution, and |c_k| = 1, so the power needs no final chirp. For a
        // real input bins 0 and kBins - 1 are real (c_0 = c_200 = 1): their rounding-level imaginary
        // parts are dropped.
        power[0] = signal[0].re * signal[0].re;
        power[kBins - 1] = signal[kBins - 1].re * signal[kBins - 1].re;
        for (int bin = 1; bin < kBins - 1; ++bin)
            power[bin] = signal[bin].re * signal[bin].re + signal[bin].im * signal[bin].im;
        for (int band = 0; band < kBands; ++band) {
            const float* weights = filters_.data() + size_t(band) * kBins;
            double sum = 0.0;
            for (int bin = firstBin_[band]; bin < endBin_[band]; ++bin)
                sum += double(weights[bin]) * power[bin];
            const float value = float(std::log10(std::max(sum, kPowerFloor)));
            mel[size_t(band) * kFrames + frame] = value;
            top = std::max(top, value);
        }
    }
    const float floor = top - kDynamicRange;
    for (float& value : mel)
        value = (std::max(value, floor) + 4.0f) / 4.0f;
    return mel;
}

} // namespace ornik
