#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// A single repeat: out = (in_gain x x + decay x (in_gain x x, delayed)) x out_gain, no feedback.
// Runs the channels the last `prepare` named; further channels of a block pass unchanged.
class EchoProcessor final : public AudioEffectProcessor
{
public:
    EchoProcessor() = default;

    // ms, clamped to [1, 1000].
    void setDelayMs(float delayMs);
    // Level of the repeat, clamped to [0, 1]. This and both gains glide over 20 ms once prepared.
    void setDecay(float decay);
    // Linear gains; values not above 0 become 0.
    void setInGain(float gain);
    void setOutGain(float gain);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    int latencySamples() const override { return 0; }

private:
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine {65536};
    audiofx::RampedValue inGainRamp;
    audiofx::RampedValue outGainRamp;
    audiofx::RampedValue decayRamp;
    double sampleRate = 48000.0;
    float delayMs = 60.0f;
    float inGain = 1.0f;
    float outGain = 1.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
