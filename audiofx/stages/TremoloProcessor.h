#pragma once

#include "AudioEffectProcessor.h"
#include "stages/LfoPhase.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Amplitude modulation of every channel by a sine: the gain swings from 1 (right after `reset`)
// down to 1 - depth and back once per cycle.
class TremoloProcessor final : public AudioEffectProcessor
{
public:
    TremoloProcessor() = default;

    // Hz, clamped to [0.01, 20000].
    void setRate(float rateHz);
    // 0..1, clamped; glides over 20 ms once prepared.
    void setDepth(float depth);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    void seekTo(long long frame) override;

private:
    audiofx::RampedValue depthRamp;
    double sampleRate = 48000.0;
    audiofx::LfoPhase phase;
    float rate = 5.0f;
};

} // namespace ornik
