#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"
#include "stages/SilentBlock.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// JUCE's phaser (depth 1, mix 0.5) between an input and an output gain, both gliding over 20 ms
// once prepared. Runs the channels the last `prepare` named; further channels pass unchanged.
class PhaserProcessor final : public AudioEffectProcessor
{
public:
    PhaserProcessor() = default;

    // Linear gains; values not above 0 become 0.
    void setInGain(float gain);
    void setOutGain(float gain);
    // Centre frequency from a "delay" in ms clamped to [0, 5]: 1500 - 260 x ms Hz, at most 0.45 x
    // the rate known at the call (48 kHz before the first `prepare`) and at least 20 Hz.
    void setDelayMs(float delayMs);
    // Feedback, clamped to [0, 0.95].
    void setDecay(float feedback);
    // Hz, clamped to [0.01, 99].
    void setRate(float rateHz);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    // JUCE's oscillator has no phase to set: the stage runs silence for the frames into the cycle.
    void seekTo(long long frame) override;

private:
    juce::dsp::Phaser<float> phaser;
    audiofx::RampedValue inGainRamp;
    audiofx::RampedValue outGainRamp;
    double sampleRate = 48000.0;
    float inGain = 1.0f;
    float outGain = 1.0f;
    size_t preparedChannels = 0;
    size_t preparedFrames = 0;
    audiofx::SilentBlock silence;
    float rate = 1.0f;
};

} // namespace ornik
