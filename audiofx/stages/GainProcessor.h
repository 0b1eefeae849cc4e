#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// A linear gain on every channel; a new gain glides over 20 ms once prepared.
class GainProcessor final : public AudioEffectProcessor
{
public:
    explicit GainProcessor(float gain);

    // Linear factor, unclamped (a negative gain inverts polarity).
    void setGain(float gain);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    audiofx::RampedValue gainRamp;
    float gain;
};

} // namespace ornik
