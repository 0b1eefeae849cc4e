#include "media/SpectralFluxStream.h"

#include "media/AudioOnsets.h"
#include "media/FfmpegPtr.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ornik {

using namespace detail;

namespace {

// Periodic Hann window, computed in double precision.
std::array<float, kFrameSize> hannWindow()
{
    std::array<float, kFrameSize> window;
    for (int i = 0; i < kFrameSize; ++i)
        window[i] = static_cast<float>(0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * i / kFrameSize)));
    return window;
}

} // namespace

// The forward 1024-point real transform with its FFmpeg buffers and the window, all released by the
// destructor.
struct SpectralFluxStream::Transform
{
    // False when a buffer or the transform context cannot be made.
    bool init()
    {
        input.reset(static_cast<float*>(av_malloc(kFrameSize * sizeof(float))));
        // One complex value more than the 513 bins, as FFmpeg's real transforms may touch it.
        output.reset(static_cast<AVComplexFloat*>(av_malloc((kBins + 1) * sizeof(AVComplexFloat))));
        if (!input || !output)
            return false;
        AVTXContext* raw = nullptr;
        const float scale = 1.0f;
        const int status = av_tx_init(&raw, &fn, AV_TX_FLOAT_RDFT, 0, kFrameSize, &scale, 0);
        context.reset(raw);
        return status >= 0 && context && fn;
    }

    // Bins 0..512 of `frame` (1024 samples) under the window; valid until the next call.
    const AVComplexFloat* run(const float* frame)
    {
        for (int i = 0; i < kFrameSize; ++i)
            input.get()[i] = frame[i] * window[i];
        fn(context.get(), output.get(), input.get(), sizeof(float));
        // FFmpeg 5.1 leaves the imaginary part of the Nyquist bin unwritten; for a real input it is 0,
        // as is that of the DC bin.
        output.get()[0].im = 0.0f;
        output.get()[kBins - 1].im = 0.0f;
        return output.get();
    }

    FfmpegMemory<float> input;
    FfmpegMemory<AVComplexFloat> output;
    FfmpegPtr<AVTXContext> context;
    av_tx_fn fn = nullptr;
    std::array<float, kFrameSize> window = hannWindow();
};

SpectralFluxStream::SpectralFluxStream()
    : transform_(std::make_unique<Transform>())
{
    if (!transform_->init()) {
        transform_.reset();
        return;
    }
    pending_.assign(kFrameSize, 0.0f); // the leading zeros
    previous_.assign(kBins, 0.0f);
    current_.assign(kBins, 0.0f);
}

SpectralFluxStream::~SpectralFluxStream() = default;

bool SpectralFluxStream::isValid() const
{
    return transform_ != nullptr;
}

void SpectralFluxStream::push(const float* samples, int count)
{
    if (!transform_ || !samples || count < 1)
        return;
    pending_.insert(pending_.end(), samples, samples + count);
    sampleCount_ += count;
    size_t offset = 0;
    while (pending_.size() - offset >= size_t(kFrameSize)) {
        runFrame(pending_.data() + offset);
        offset += kHop;
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(offset));
}

void SpectralFluxStream::runFrame(const float* frame)
{
    const AVComplexFloat* bins = transform_->run(frame);
    float sum = 0.0f;
    for (int k = 0; k < kBins; ++k) {
        current_[k] = log1pf(std::sqrt(bins[k].re * bins[k].re + bins[k].im * bins[k].im));
        sum += std::max(0.0f, current_[k] - previous_[k]);
    }
    flux_.push_back(flux_.empty() ? 0.0f : sum);
    std::swap(previous_, current_);
}

QList<std::complex<float>> detail::windowedSpectrum(const float* frame)
{
    SpectralFluxStream::Transform transform;
    if (!frame || !transform.init())
        return {};
    const AVComplexFloat* bins = transform.run(frame);
    QList<std::complex<float>> spectrum;
    spectrum.reserve(kBins);
    for (int k = 0; k < kBins; ++k)
        spectrum.append(std::complex<float>(bins[k].re, bins[k].im));
    return spectrum;
}

} // namespace ornik
