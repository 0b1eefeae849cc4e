#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Sharpens transients by adding the sample-to-sample difference times the intensity, then quantises
// the result to steps of 2 / colours within [-1, 1]. Channels 0 and 1 only; further channels of a
// block pass unchanged.
class CrystalizerProcessor final : public AudioEffectProcessor
{
public:
    CrystalizerProcessor() = default;

    // Factor on the difference, unclamped; glides over 20 ms once prepared.
    void setIntensity(float intensity);
    // Quantiser levels over -1..1, clamped to [2, 256]; applies at the next sample.
    void setColors(float colors);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    audiofx::RampedValue intensityRamp;
    float colors = 8.0f;
    float previous[2] = {0.0f, 0.0f};
};

} // namespace ornik
