#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// A drive gain (gliding over 20 ms once prepared) into JUCE's limiter with a 50 ms release, whose
// threshold is the ceiling. JUCE's limiter lifts its threshold to full scale (and clips there); its
// output is scaled back by the ceiling, gliding as JUCE glides its own output gain, so that peaks stay
// within the ceiling. Runs the channels the last `prepare` named; further channels of a block pass
// unchanged.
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
    static constexpr double kCeilingGlideSeconds = 0.001; // as JUCE's limiter glides its output gain

    audiofx::RampedValue driveRamp;
    juce::dsp::Limiter<float> limiter;
    // JUCE's own default threshold, -10 dB, until a ceiling is set.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ceilingGain { 0.31622777f };
    double sampleRate = 48000.0;
    float drive = 1.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
