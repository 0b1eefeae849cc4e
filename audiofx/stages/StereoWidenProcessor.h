#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Widens a stereo pair: each side loses a delayed copy of the other (crossfeed), and each delay
// lane is fed back from the other side. Blocks with fewer than two channels, and channels from the
// third on, pass unchanged. Feedback, crossfeed and dry mix start at 0.
class StereoWidenProcessor final : public AudioEffectProcessor
{
public:
    StereoWidenProcessor() = default;

    // ms, clamped to [1, 100].
    void setDelayMs(float delayMs);
    // Clamped to [0, 0.9], [0, 0.8] and [0, 1]; all glide over 20 ms once prepared.
    void setFeedback(float feedback);
    void setCrossfeed(float crossfeed);
    void setDryMix(float dryMix);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine {8192};
    audiofx::RampedValue feedbackRamp;
    audiofx::RampedValue crossfeedRamp;
    audiofx::RampedValue dryMixRamp;
    double sampleRate = 48000.0;
    float delayMs = 20.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
