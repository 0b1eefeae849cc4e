#pragma once

#include "AudioEffectProcessor.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// JUCE's noise gate. Runs the channels the last `prepare` named; further channels of a block pass
// unchanged. Settings never given keep JUCE's defaults.
class GateProcessor final : public AudioEffectProcessor
{
public:
    GateProcessor() = default;

    // Linear amplitude, as dB with a floor of -100 dB.
    void setThresholdLinear(float threshold);
    // At least 1.
    void setRatio(float ratio);
    // Milliseconds; values not above 0.01 become 0.01.
    void setAttackMs(float attackMs);
    void setReleaseMs(float releaseMs);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    juce::dsp::NoiseGate<float> gate;
    size_t preparedChannels = 0;
};

} // namespace ornik
