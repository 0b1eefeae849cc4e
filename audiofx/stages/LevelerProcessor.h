#pragma once

#include "AudioEffectProcessor.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Rides quiet passages up towards a target peak, never below unity gain. A peak follower with an
// instant attack and a 0.4 s release sets the wanted gain; the applied gain moves towards it by at
// most 0.0005 per sample upwards and 0.001 downwards at 48 kHz (the same per second at every rate).
class LevelerProcessor final : public AudioEffectProcessor
{
public:
    LevelerProcessor() = default;

    // Largest boost, linear gain, clamped to [1, 50].
    void setStrength(float maxGain);
    // Target peak, linear amplitude, clamped to [0.05, 1].
    void setPeak(float peak);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    // Gain back to 1, envelope to 0.
    void reset() override;

private:
    float maxGain = 6.0f;
    float targetPeak = 0.95f;
    float gain = 1.0f;
    float envelope = 0.0f;
    // Derived from the rate in `prepare`; 0 before, so an unprepared leveler stays at unity.
    float releaseCoeff = 0.0f;
    float riseStep = 0.0f;
    float fallStep = 0.0f;
};

} // namespace ornik
