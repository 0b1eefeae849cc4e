#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// JUCE's compressor followed by a makeup gain that glides over 20 ms once prepared. Runs the
// channels the last `prepare` named; further channels of a block pass unchanged.
class CompressorProcessor final : public AudioEffectProcessor
{
public:
    CompressorProcessor() = default;

    // Threshold in dB, passed on unchanged.
    void setThresholdDb(float thresholdDb);
    // At least 1.
    void setRatio(float ratio);
    // Milliseconds; values not above 0.01 become 0.01.
    void setAttackMs(float attackMs);
    void setReleaseMs(float releaseMs);
    // Linear gain after compression; values not above 0 become 0.
    void setMakeupLinear(float makeup);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    juce::dsp::Compressor<float> compressor;
    audiofx::RampedValue makeupRamp;
    float makeup = 1.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
