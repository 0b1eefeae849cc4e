#pragma once

#include "media/FfmpegPtr.h"

#include <array>
#include <cstddef>
#include <vector>

struct AVComplexFloat;

namespace ornik {

// The speech model's log-mel front end: 80 Slaney mel bands over a 400-point periodic-Hann STFT with
// hop 160 of one 30 s window of 16 kHz mono audio (480000 samples, mirrored at both ends of the real
// samples), as log10 power floored at 1e-10, clipped to 8 below the largest value and scaled as
// (v + 4) / 4.
//
// The 400-point transform runs as Bluestein's chirp-z over a 1024-point complex FFT, which FFmpeg
// does fast where its 400-point transform is O(n²). `init` builds the filterbank, window, chirp,
// transforms and their two buffers once; `compute` reuses them and allocates only its result, so it
// is not reentrant: one caller at a time.
class WhisperLogMel
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kWindowSamples = 480000;
    static constexpr int kFftSize = 400;
    static constexpr int kHop = 160;
    static constexpr int kBins = kFftSize / 2 + 1;
    static constexpr int kBands = 80;
    static constexpr int kFrames = 3000;

    WhisperLogMel();
    ~WhisperLogMel();
    WhisperLogMel(const WhisperLogMel&) = delete;
    WhisperLogMel& operator=(const WhisperLogMel&) = delete;

    // False when FFmpeg refuses a buffer or the transform.
    bool init();
    bool isReady() const { return inverseFn_ != nullptr; }

    // kBands x kFrames values, band-major, of the window that starts at `samples`; only the first
    // min(count, kWindowSamples) samples are read (none when count <= 0). Requires init().
    std::vector<float> compute(const float* samples, int count);

private:
    // Length of the chirp convolution: a power of two of at least 2 * kFftSize - 1.
    static constexpr int kConvolutionSize = 1024;

    // FFmpeg's av_tx_fn.
    using TransformFn = void (*)(AVTXContext* context, void* out, void* in, ptrdiff_t stride);

    void buildFilters();
    bool buildTransforms();

    std::vector<float> filters_; // kBands x kBins, band-major
    // Each band's non-zero bins: [firstBin_, endBin_).
    std::array<int, kBands> firstBin_ {};
    std::array<int, kBands> endBin_ {};
    std::array<float, kFftSize> window_ {};
    FfmpegPtr<AVTXContext> forward_;
    FfmpegPtr<AVTXContext> inverse_;
    TransformFn forwardFn_ = nullptr;
    TransformFn inverseFn_ = nullptr;
    FfmpegMemory<AVComplexFloat> chirp_; // kFftSize values exp(-iπk²/kFftSize)
    // Transform of the conjugate chirp, wrapped to kConvolutionSize and scaled by 1/kConvolutionSize.
    FfmpegMemory<AVComplexFloat> kernel_;
    FfmpegMemory<AVComplexFloat> signal_; // kConvolutionSize values
    FfmpegMemory<AVComplexFloat> spectrum_; // kConvolutionSize values
};

} // namespace ornik
