#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"
#include "stages/SilentBlock.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// JUCE's chorus (no feedback) between an input and an output gain, both gliding over 20 ms once
// prepared. Runs the channels the last `prepare` named; further channels of a block pass unchanged.
class ChorusProcessor final : public AudioEffectProcessor
{
public:
    ChorusProcessor() = default;

    // Linear gains; values not above 0 become 0.
    void setInGain(float gain);
    void setOutGain(float gain);
    // Centre delay in ms, clamped to [1, 99].
    void setDelayMs(float delayMs);
    // Wet share, clamped to [0, 1].
    void setDecay(float mix);
    // Hz, clamped to [0.01, 99].
    void setRate(float rateHz);
    // ms / 10 as JUCE's depth, clamped to [0, 1].
    void setDepthMs(float depthMs);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    // JUCE's oscillator has no phase to set: the stage runs silence for the frames into the cycle.
    void seekTo(long long frame) override;

private:
    juce::dsp::Chorus<float> chorus;
    audiofx::RampedValue inGainRamp;
    audiofx::RampedValue outGainRamp;
    float inGain = 1.0f;
    float outGain = 1.0f;
    size_t preparedChannels = 0;
    size_t preparedFrames = 0;
    double sampleRate = 48000.0;
    audiofx::SilentBlock silence;
    float rate = 1.0f;
};

} // namespace ornik
