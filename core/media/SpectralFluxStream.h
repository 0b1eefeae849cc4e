#pragma once

#include <memory>
#include <vector>

namespace ornik {

// The spectral flux of a mono signal that arrives in blocks: frames of 1024 samples under a periodic
// Hann window, hop 256, behind 1024 leading zeros; flux j is the summed rise of the log magnitudes of
// frame j over frame j - 1 (0 for frame 0). Holds one frame of signal and the flux, whatever the
// length, so that a long range is analysed in bounded memory. Not shared between threads.
class SpectralFluxStream
{
public:
    SpectralFluxStream();
    ~SpectralFluxStream();
    SpectralFluxStream(const SpectralFluxStream&) = delete;
    SpectralFluxStream& operator=(const SpectralFluxStream&) = delete;

    // False when FFmpeg could not make the transform; the stream then takes nothing.
    bool isValid() const;

    // Appends `count` samples and computes every frame they complete.
    void push(const float* samples, int count);

    // Samples pushed so far.
    long long sampleCount() const { return sampleCount_; }

    // Flux of frames 0 .. sampleCount() / 256, not normalised; empty while invalid.
    const std::vector<float>& flux() const { return flux_; }

    // The transform and its window, also used for single spectra.
    struct Transform;

private:
    void runFrame(const float* frame);

    std::unique_ptr<Transform> transform_;
    std::vector<float> pending_;  // signal from the start of the next frame on
    std::vector<float> previous_; // log magnitudes of the last frame
    std::vector<float> current_;
    std::vector<float> flux_;
    long long sampleCount_ = 0;
};

} // namespace ornik
