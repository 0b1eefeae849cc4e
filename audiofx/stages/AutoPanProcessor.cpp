/*
 * Applies a sine-driven gain to each sample, times the product of the two level ramps, with
 * channel 0 half a cycle away from the others. Setters store a value or move a ramp target;
 * `process` takes one step of each ramp and of the phase per frame, so the channels of a frame
 * share them. The rate has no ramp and is read every frame.
 */
#include "stages/AutoPanProcessor.h"

#include <algorithm>

namespace ornik {

void AutoPanProcessor::setRate(float rateHz)
{
    rate = std::clamp(rateHz, 0.001f, 100.0f);
}

void AutoPanProcessor::setAmount(float amount)
{
    amountRamp.setTarget(std::clamp(amount, 0.0f, 1.0f));
}

void AutoPanProcessor::setLevelIn(float level)
{
    levelIn = level > 0.0f ? level : 0.0f;
    levelInRamp.setTarget(levelIn);
}

void AutoPanProcessor::setLevelOut(float level)
{
    levelOut = level > 0.0f ? level : 0.0f;
    levelOutRamp.setTarget(levelOut);
}

void AutoPanProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    amountRamp.prepare(sampleRate);
    levelInRamp.prepare(sampleRate);
    levelOutRamp.prepare(sampleRate);
    levelInRamp.setCurrentAndTarget(levelIn);
    levelOutRamp.setCurrentAndTarget(levelOut);
    reset();
}

void AutoPanProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = block.getNumChannels();
    const size_t frames = block.getNumSamples();
    for (size_t i = 0; i < frames; ++i) {
        const float a = amountRamp.next();
        const float li = levelInRamp.next();
        const float lo = levelOutRamp.next();
        const float g = lo * li;
        for (size_t c = 0; c < channels; ++c) {
            const float u = phase.unipolar(c == 0 ? 0.0 : 0.5);
            // Maps the swing onto [1 - a, 1]: a = 0.4 and u = 0.25 give 0.1 + 0.6 = 0.7, while a =
            // 0 gives 1 at any phase.
            const float m = u * a + (1.0f - a);
            float& sample = block.getChannelPointer(c)[i];
            sample = m * g * sample;
        }
        // Outside the channel loop, or the swing would run faster with more channels.
        phase.advance(rate, sampleRate);
    }
}

void AutoPanProcessor::reset()
{
    amountRamp.landOnTarget();
    levelInRamp.landOnTarget();
    levelOutRamp.landOnTarget();
    phase.reset();
}

void AutoPanProcessor::seekTo(long long frame)
{
    // The position follows from the rate held now, so set the rate before seeking.
    phase.seekTo(frame, rate, sampleRate);
}

} // namespace ornik
