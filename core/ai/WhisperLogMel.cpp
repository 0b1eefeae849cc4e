#include "ai/WhisperLogMel.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <cmath>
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
    input_.reset(static_cast<float*>(av_malloc(kFftSize * sizeof(float))));
    // One complex value more than the bins, as FFmpeg's real transforms may touch it.
    output_.reset(static_cast<AVComplexFloat*>(av_malloc((kBins + 1) * sizeof(AVComplexFloat))));
    if (!input_ || !output_)
        return false;
    AVTXContext* context = nullptr;
    av_tx_fn fn = nullptr;
    const float scale = 1.0f;
    const int status = av_tx_init(&context, &fn, AV_TX_FLOAT_RDFT, 0, kFftSize, &scale, 0);
    context_.reset(context);
    if (status < 0 || !context_ || !fn)
        return false;
    fn_ = fn;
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
    float* input = input_.get();
    AVComplexFloat* output = output_.get();
    std::array<float, kBins> power;
    float top = -1e30f;
    for (int frame = 0; frame < kFrames; ++frame) {
        const int first = frame * kHop - kHalfFrame;
        if (first >= 0 && first + kFftSize <= n) {
            for (int k = 0; k < kFftSize; ++k)
                input[k] = samples[first + k] * window_[k];
        } else {
            for (int k = 0; k < kFftSize; ++k)
                input[k] = padded(first + k) * window_[k];
        }
        fn_(context_.get(), output, input, sizeof(float));
        // FFmpeg 5.1 leaves the imaginary part of the last bin unwritten; for a real input it is 0, as
        // is that of the first.
        output[0].im = 0.0f;
        output[kBins - 1].im = 0.0f;
        for (int bin = 0; bin < kBins; ++bin)
            power[bin] = output[bin].re * output[bin].re + output[bin].im * output[bin].im;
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
