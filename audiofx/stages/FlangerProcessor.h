#pragma once

#include "AudioEffectProcessor.h"
#include "stages/LfoPhase.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// A short delay swept by a sine and mixed with the dry signal, with feedback. Channels after the
// first run a phase offset behind; channel 1 can be inverted. Runs the channels the last `prepare`
// named; further channels of a block pass unchanged.
class FlangerProcessor final : public AudioEffectProcessor
{
public:
    FlangerProcessor() = default;

    // Base delay and sweep depth in ms, each clamped to [0, 50].
    void setDelayMs(float delayMs);
    void setDepthMs(float depthMs);
    // Feedback in %, clamped to [-95, 95].
    void setRegenPercent(float percent);
    // Wet share in %, clamped to [0, 100]; the output is (dry + wet x delayed) / (1 + wet).
    void setWidthPercent(float percent);
    // Hz, clamped to [0.01, 20].
    void setRate(float rateHz);
    // Offset of the channels after the first, in degrees (whole turns change nothing).
    void setPhaseDegrees(float degrees);
    // Inverts channel 1 from 0.5 on.
    void setInvertRight(float flag);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;
    void seekTo(long long frame) override;

private:
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine {4096};
    double sampleRate = 48000.0;
    audiofx::LfoPhase phase;
    float delayMs = 5.0f;
    float depthMs = 2.0f;
    float regenPercent = 0.0f;
    float widthPercent = 71.0f;
    float rate = 0.5f;
    float phaseOffset = 0.0f; // cycles, in [0, 1)
    bool invertRight = false;
    size_t preparedChannels = 0;
};

} // namespace ornik
