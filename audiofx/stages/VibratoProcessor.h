#pragma once

#include "AudioEffectProcessor.h"
#include "stages/LfoPhase.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Pitch wobble: every channel is read back fully wet from a delay of 2.5 ms swept by a sine, from 0
// to 5 ms at full depth. Runs the channels the last `prepare` named; further channels pass unchanged.
class VibratoProcessor final : public AudioEffectProcessor
{
public:
    VibratoProcessor() = default;

    // Hz, clamped to [0.01, 100].
    void setRate(float rateHz);
    // 0..1, clamped; glides over 20 ms once prepared.
    void setDepth(float depth);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    void seekTo(long long frame) override;

private:
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine {2048};
    audiofx::RampedValue depthRamp;
    double sampleRate = 48000.0;
    audiofx::LfoPhase phase;
    float rate = 4.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
