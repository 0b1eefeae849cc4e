/*
 * Delays the first two channels and subtracts each delayed signal from the opposite side, while
 * feeding it back crosswise into the delay line. The gain setters only move ramp targets, which
 * processing follows frame by frame. The delay time is read once per block, so a new one applies
 * from the next block on.
 */
#include "stages/StereoWidenProcessor.h"

#include "stages/DelayTime.h"

#include <algorithm>

namespace ornik {

void StereoWidenProcessor::setDelayMs(float ms)
{
    delayMs = std::clamp(ms, 1.0f, 100.0f);
}

void StereoWidenProcessor::setFeedback(float feedback)
{
    feedbackRamp.setTarget(std::clamp(feedback, 0.0f, 0.9f));
}

void StereoWidenProcessor::setCrossfeed(float crossfeed)
{
    crossfeedRamp.setTarget(std::clamp(crossfeed, 0.0f, 0.8f));
}

void StereoWidenProcessor::setDryMix(float dryMix)
{
    dryMixRamp.setTarget(std::clamp(dryMix, 0.0f, 1.0f));
}

void StereoWidenProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Sized from 0.12 s, above the 100 ms that setDelayMs allows, so a new delay time needs no
    // resizing.
    delayLine.setMaximumDelayInSamples(audiofx::maximumDelaySamples(0.12, sampleRate));
    delayLine.prepare(spec);
    preparedChannels = spec.numChannels;
    feedbackRamp.prepare(sampleRate);
    crossfeedRamp.prepare(sampleRate);
    dryMixRamp.prepare(sampleRate);
    reset();
}

void StereoWidenProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    if (block.getNumChannels() < 2 || preparedChannels < 2)
        return;
    float* left = block.getChannelPointer(0);
    float* right = block.getChannelPointer(1);
    const size_t frames = block.getNumSamples();
    const float delaySamples = audiofx::delaySamplesFromMs(delayMs, sampleRate);
    for (size_t i = 0; i < frames; ++i) {
        const float fb = feedbackRamp.next();
        const float cf = crossfeedRamp.next();
        const float dry = dryMixRamp.next();
        const float l = left[i];
        const float r = right[i];
        // Both lanes are read before either is written, because each write needs the other lane's
        // delayed sample.
        const float dl = delayLine.popSample(0, delaySamples, true);
        const float dr = delayLine.popSample(1, delaySamples, true);
        // With feedback 0.5, an impulse of 1 on the left comes out of the left lane as 1, then the
        // right lane as 0.5, then the left as 0.25. The 0.9 limit on feedback keeps such echoes
        // dying away.
        delayLine.pushSample(0, l + fb * dr);
        delayLine.pushSample(1, r + fb * dl);
        left[i] = l * dry - dr * cf;
        right[i] = r * dry - dl * cf;
    }
}

void StereoWidenProcessor::reset()
{
    feedbackRamp.landOnTarget();
    crossfeedRamp.landOnTarget();
    dryMixRamp.landOnTarget();
    delayLine.reset();
}

} // namespace ornik
