#pragma once

#include "AudioEffectProcessor.h"
#include "stages/LfoPhase.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Moves the sound between the channels: channel 0 follows a sine, every other channel the opposite
// phase, blended with unity by the amount, between an input and an output level.
class AutoPanProcessor final : public AudioEffectProcessor
{
public:
    AutoPanProcessor() = default;

    // Hz, clamped to [0.001, 100].
    void setRate(float rateHz);
    // 0..1, clamped. This and both levels glide over 20 ms once prepared.
    void setAmount(float amount);
    // Linear gains; values not above 0 become 0.
    void setLevelIn(float level);
    void setLevelOut(float level);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    void seekTo(long long frame) override;

private:
    audiofx::RampedValue amountRamp;
    audiofx::RampedValue levelInRamp;
    audiofx::RampedValue levelOutRamp;
    double sampleRate = 48000.0;
    audiofx::LfoPhase phase;
    float rate = 0.5f;
    float levelIn = 1.0f;
    float levelOut = 1.0f;
};

} // namespace ornik
