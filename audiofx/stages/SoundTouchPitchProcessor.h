#pragma once

#include "AudioEffectProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace ornik {

// Pitch shift by a ratio without changing the duration, through SoundTouch on interleaved stereo.
// SoundTouch releases output in chunks, so the stage queues it: after each `reset` it plays
// `latencySamples()` frames of silence and then the shifted stream from its start, so the output
// runs exactly that far behind the input. Channels 0 and 1 are shifted (a mono block from its
// one channel); further channels pass unchanged and undelayed.
class SoundTouchPitchProcessor final : public AudioEffectProcessor
{
public:
    SoundTouchPitchProcessor();
    ~SoundTouchPitchProcessor() override;

    // Pitch ratio, clamped to [0.25, 4] (two octaves either way); a ratio equal to the current
    // one within rounding changes nothing.
    void setRatio(float ratio);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    // Blocks longer than 1024 frames are taken 1024 frames at a time.
    void process(juce::dsp::AudioBlock<float>& block) override;
    // Drops everything buffered and primes again.
    void reset() override;
    // Frames of delay, from what SoundTouch reports for the ratio; 0 before the first `prepare`
    // or `setRatio`.
    int latencySamples() const override { return latency; }

private:
    static constexpr size_t kMaxFrames = 1024;
    static constexpr size_t kCompactAfterFloats = 8192;

    void applyRatio();
    void drainIntoFifo();
    void processChunk(juce::dsp::AudioBlock<float>& block);

    std::unique_ptr<soundtouch::SoundTouch> soundTouch;
    std::vector<float> interleaved;
    std::vector<float> outputFifo; // interleaved stereo frames not yet handed out, from readPos
    size_t readPos = 0;            // in floats, always even
    double sampleRate = 48000.0;
    float ratio = 1.0f;
    int latency = 0; // SoundTouch's initial latency plus the cushion
    int cushion = 0; // SoundTouch's nominal output sequence, at least 64: margin against underruns
    bool priming = true;
    int silentFrames = 0; // played while priming, since the last reset
};

} // namespace ornik
