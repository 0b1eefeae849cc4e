/*
 * Removes noise by cutting the signal into overlapping windowed frames, transforming them, and
 * letting the network supply band gains and a short complex filter for each frame. Frames are
 * handled in blocks; each block also computes some frames before and after its own, so that the
 * network sees context, but only its own frames are added to the output. Normalisation state
 * passes from block to block as if the frames had been processed in one run. The model, the tables
 * and the transform buffers live in Impl and are shared by all calls, so ensureLoaded must succeed
 * first and calls must not overlap.
 */
#include "ai/DeepFilterDenoiser.h"

#include "ai/DeepFilterDenoiserImpl.h"
#include "ai/OrtRuntime.h"
#include "ai/OrtValue.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace ornik {

namespace {

using Impl = DeepFilterDenoiser::Impl;
using Complex = std::complex<float>;

// Weight of the old value in both running averages; a new frame contributes the remaining 0.01.
constexpr float kAlpha = 0.99f;
constexpr float kComplement = 1.0f - kAlpha;
constexpr float kSpectrumScale = 1.0f / 960.0f;

// The two normalisations carried from frame to frame.
struct NormState
{
    std::array<float, Impl::kBands> erbMean;
    std::array<float, Impl::kFilterBins> specScale;

    // Starting values fall linearly with the index: the band means from -60 at band 0 to -90 at
    // band 31, the bin scales from 0.001 at bin 0 to 0.0001 at bin 95.
    static NormState start()
    {
        NormState state;
        for (int b = 0; b < Impl::kBands; ++b)
            state.erbMean[size_t(b)] = float(-60.0 - 30.0 * b / 31.0);
        for (int f = 0; f < Impl::kFilterBins; ++f)
            state.specScale[size_t(f)] = float(0.001 - 0.0009 * f / 95.0);
        return state;
    }
};

// A failure of the run or of its outputs: a value for `lastError`, warned once.
struct InferenceFailure
{
    QString text;
};

} // namespace

DeepFilterDenoiser* DeepFilterDenoiser::instance()
{
    static DeepFilterDenoiser engine;
    return &engine;
}

DeepFilterDenoiser::DeepFilterDenoiser()
    : impl_(std::make_unique<Impl>())
{
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
DeepFilterDenoiser::~DeepFilterDenoiser() = default;

QString DeepFilterDenoiser::modelFolder()
{
    return Impl::resolveModelDir();
}

bool DeepFilterDenoiser::modelPresent()
{
    return !Impl::resolveModelDir().isEmpty();
}

bool DeepFilterDenoiser::available()
{
    return impl_->ensureLoaded();
}

QString DeepFilterDenoiser::lastError() const
{
    return impl_->lastError;
}

std::vector<float> DeepFilterDenoiser::denoise(
    const std::vector<float>& samples, const std::function<bool(double)>& progress)
{
    if (!impl_->ensureLoaded() || samples.empty())
        return {};
    Impl& impl = *impl_;
    constexpr int L = Impl::kFrameLength;
    constexpr int H = Impl::kHop;
    constexpr int B = Impl::kBins;
    constexpr int E = Impl::kBands;
    constexpr int D = Impl::kFilterBins;
    constexpr int K = Impl::kFilterOrder;

    const size_t n = samples.size();
    // The last frame starts at hops * H and ends exactly at the end of the padded buffer, so no
    // frame reads or writes past it.
    const size_t hops = (n + L - 1) / H;
    const size_t frames = hops + 1;
    std::vector<float> padded(hops * H + L, 0.0f);
    for (size_t i = 0; i < n; ++i)
        padded[H + i] = samples[i];
    // Starts at zero because overlapping frames are summed into it.
    std::vector<float> output(padded.size(), 0.0f);

    NormState saved = NormState::start();
    std::vector<Complex> spectra;
    std::vector<float> erbFeatures;
    std::vector<float> specFeatures;
    std::array<Complex, B> enhanced;
    float* time = impl.timeBuffer.get();
    Complex* spectrum = reinterpret_cast<Complex*>(impl.spectrumBuffer.get());
    try {
        for (size_t w = 0; w < frames; w += Impl::kBlockFrames) {
            const size_t ownEnd = std::min(w + Impl::kBlockFrames, frames);
            // A block owns frames w to ownEnd but computes first to end. If blocks had 100 frames,
            // context 10 and lookahead 2, the block at 200 would compute 190 to 301 and write 200
            // to 299.
            const size_t first = w > size_t(Impl::kContextFrames) ? w - Impl::kContextFrames : 0;
            const size_t end = std::min(ownEnd + Impl::kLookahead, frames);
            const size_t count = end - first;
            // The frame at which the next block will start computing: its w is this ownEnd, less
            // the same context.
            const size_t saveAt = ownEnd > size_t(Impl::kContextFrames) ? ownEnd - Impl::kContextFrames : 0;
            NormState state = saved;
            spectra.resize(count * B);
            erbFeatures.resize(count * E);
            specFeatures.resize(2 * count * D);

            for (size_t t = first; t < end; ++t) {
                // Must come before this frame updates the state, because the next block processes
                // this frame again and would otherwise average it in twice.
                if (t == saveAt)
                    saved = state;
                const size_t u = t - first;
                const float* frame = padded.data() + t * H;
                for (int i = 0; i < L; ++i)
                    time[i] = frame[i] * impl.window[size_t(i)];
                impl.forwardFn(impl.forward.get(), spectrum, time, sizeof(float));
                // The first and last bins of a real signal's transform have no imaginary part.
                spectrum[0].imag(0.0f);
                spectrum[B - 1].imag(0.0f); // FFmpeg 5.1 leaves it unwritten
                Complex* x = spectra.data() + u * B;
                for (int f = 0; f < B; ++f)
                    x[f] = spectrum[f] * kSpectrumScale;

                for (int b = 0; b < E; ++b) {
                    float energy = 0.0f;
                    for (int f = 0; f < B; ++f) {
                        const float weight = impl.erbForward[size_t(f) * E + size_t(b)];
                        if (weight != 0.0f)
                            energy += std::norm(x[f]) * weight;
                    }
                    // The small constant keeps the logarithm finite: a silent band gives -100 dB.
                    const float level = 10.0f * std::log10(energy + 1e-10f);
                    float& mean = state.erbMean[size_t(b)];
                    mean = kAlpha * mean + kComplement * level;
                    // The mean already includes this frame. For silence in band 0 of the first
                    // frame it moves from -60 to -60.4, and the feature is (-100 + 60.4) / 40 =
                    // -0.99.
                    erbFeatures[u * E + size_t(b)] = (level - mean) / 40.0f;
                }
                for (int f = 0; f < D; ++f) {
                    float& scale = state.specScale[size_t(f)];
                    scale = kAlpha * scale + kComplement * std::abs(x[f]);
                    const float divisor = std::sqrt(std::max(scale, 1e-12f));
                    // All real parts come first and all imaginary parts follow from count * D on,
                    // matching the two channels of the tensor shape below.
                    specFeatures[u * D + size_t(f)] = x[f].real() / divisor;
                    specFeatures[count * D + u * D + size_t(f)] = x[f].imag() / divisor;
                }
            }
            // Returning here is a cancellation, not a failure, so lastError stays as it was.
            if (progress && !progress(double(w) / double(frames)))
                return {};

            std::vector<ort::Value> inputs;
            // Inputs are matched to the session's names by position: band features first, spectrum
            // features second.
            inputs.push_back(
                ort::Value::tensor(ort::cpuMemory(), erbFeatures.data(), erbFeatures.size(), { 1, 1, int64_t(count), E }));
            inputs.push_back(ort::Value::tensor(
                ort::cpuMemory(), specFeatures.data(), specFeatures.size(), { 1, 2, int64_t(count), D }));
            const std::vector<const char*> inputNames = ort::cstrs(impl.inputNames);
            const std::vector<const char*> outputNames = ort::cstrs(impl.outputNames);
            std::vector<ort::Value> outputs
                = impl.session->run(inputNames.data(), inputs.data(), inputs.size(), outputNames.data(), 2);
            // The outputs are read at these sizes: anything smaller is refused, not read past its end.
            const auto sized = [](ort::Value& value, size_t values) {
                const ort::Value::Shape shape = value.shape();
                return shape.elementType == ort::elementTypeOf<float>() && shape.elementCount >= values;
            };
            if (outputs.size() != 2 || !sized(outputs[0], count * E) || !sized(outputs[1], size_t(K) * count * D * 2))
                throw InferenceFailure { QStringLiteral("deepfilter.onnx returned outputs of unexpected size") };
            const float* gains = outputs[0].data<float>();
            const Complex* coefficients = reinterpret_cast<const Complex*>(outputs[1].data<float>());

            // Context and lookahead frames are skipped here; adding them would put the same frame
            // into the output twice.
            for (size_t t = w; t < ownEnd; ++t) {
                const size_t u = t - first;
                const Complex* x = spectra.data() + u * B;
                for (int f = 0; f < B; ++f) {
                    float gain = 0.0f;
                    // Spreads the band gains over the bins: each bin gets the sum of all band
                    // gains, weighted by the inverse table.
                    for (int b = 0; b < E; ++b)
                        gain += impl.erbInverse[size_t(b) * B + size_t(f)] * gains[u * E + size_t(b)];
                    enhanced[size_t(f)] = x[f] * gain;
                }
                // The lowest D bins replace the gained values with a filter over neighbouring
                // frames. It reads the unmodified spectra, so the band gains do not act on these
                // bins.
                for (int f = 0; f < D; ++f) {
                    Complex sum(0.0f, 0.0f);
                    for (int k = 0; k < K; ++k) {
                        // The tap with k equal to kLookahead is frame t itself; smaller k reach
                        // back and larger k ahead. Taps outside the computed frames count as zero.
                        const ptrdiff_t tap = ptrdiff_t(t) - Impl::kLookahead + k;
                        if (tap < ptrdiff_t(first) || tap >= ptrdiff_t(end))
                            continue;
                        const Complex input = spectra[size_t(tap - ptrdiff_t(first)) * B + size_t(f)];
                        // Coefficients are laid out by tap, then frame, then bin, with each
                        // complex number as two adjacent floats.
                        sum += input * coefficients[(size_t(k) * count + u) * D + size_t(f)];
                    }
                    enhanced[size_t(f)] = sum;
                }
                std::copy(enhanced.begin(), enhanced.end(), spectrum);
                impl.inverseFn(impl.inverse.get(), time, spectrum, sizeof(float));
                float* target = output.data() + t * H;
                // The window is applied a second time after the inverse transform, and overlapping
                // frames add up to the signal.
                for (int i = 0; i < L; ++i)
                    target[i] += time[i] * impl.window[size_t(i)];
            }
            if (progress && !progress(double(ownEnd) / double(frames)))
                return {};
        }
    } catch (const ort::Exception& e) {
        impl.lastError = e.message();
        qWarning().noquote() << QStringLiteral("[denoise] inference failed: ") + impl.lastError;
        return {};
    } catch (const InferenceFailure& failure) {
        impl.lastError = failure.text;
        qWarning().noquote() << QStringLiteral("[denoise] inference failed: ") + impl.lastError;
        return {};
    }
    // Drops the H leading zeros put before the first sample and the tail padding, so output sample
    // i lines up with input sample i.
    return std::vector<float>(output.begin() + H, output.begin() + H + ptrdiff_t(n));
}

} // namespace ornik
