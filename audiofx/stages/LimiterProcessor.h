#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// A drive gain (gliding over 20 ms once prepared) into JUCE's limiter with a 50 ms release, whose
// threshold is the ceiling; the output stays within [-1, 1]. Runs the channels the last `prepare`
// named; further channels of a block pass unchanged.
class LimiterProcessor final : public AudioEffectProcessor
{
public:
    LimiterProcessor() = default;

    // Linear gain before limiting; values not above 0 become 0.
    void setDriveLinear(float drive);
    // Linear amplitude, as dB with a floor of -100 dB.
    void setCeilingLinear(float ceiling);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    static constexpr float kReleaseMs = 50.0f;

    audiofx::RampedValue driveRamp;
    juce::dsp::Limiter<float> limiter;
    float drive = 1.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
