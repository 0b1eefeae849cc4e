/*
 * Runs a block through an input gain, JUCE's chorus and an output gain, in pieces no longer than
 * the prepared block size. The gains live both as plain fields and as ramps: setters move the ramp
 * targets, while `prepare` and `reset` jump the ramps to the stored fields. The rate is also kept
 * here, because `seekTo` needs it to find the position in the cycle.
 */
#include "stages/ChorusProcessor.h"

#include "stages/BlockGain.h"
#include "stages/LfoPhase.h"

#include <algorithm>
#include <cmath>

namespace ornik {

void ChorusProcessor::setInGain(float gain)
{
    inGain = gain > 0.0f ? gain : 0.0f;
    inGainRamp.setTarget(inGain);
}

void ChorusProcessor::setOutGain(float gain)
{
    outGain = gain > 0.0f ? gain : 0.0f;
    outGainRamp.setTarget(outGain);
}

void ChorusProcessor::setDelayMs(float delayMs)
{
    chorus.setCentreDelay(std::clamp(delayMs, 1.0f, 99.0f));
}

void ChorusProcessor::setDecay(float mix)
{
    chorus.setMix(std::clamp(mix, 0.0f, 1.0f));
}

void ChorusProcessor::setRate(float rateHz)
{
    rate = std::clamp(rateHz, 0.01f, 99.0f);
    chorus.setRate(rate);
}

void ChorusProcessor::setDepthMs(float depthMs)
{
    // A depth of 5 ms becomes 0.5; from 10 ms upwards it stays at 1.
    chorus.setDepth(std::clamp(depthMs / 10.0f, 0.0f, 1.0f));
}

void ChorusProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    chorus.prepare(spec);
    chorus.setFeedback(0.0f);
    inGainRamp.prepare(spec.sampleRate);
    outGainRamp.prepare(spec.sampleRate);
    inGainRamp.setCurrentAndTarget(inGain);
    outGainRamp.setCurrentAndTarget(outGain);
    preparedChannels = spec.numChannels;
    preparedFrames = spec.maximumBlockSize;
    silence.prepare(preparedChannels, preparedFrames);
}

void ChorusProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    // JUCE's chorus holds state for the prepared channels and scratch for the prepared block size.
    auto prepared = audiofx::leadingChannels(block, preparedChannels);
    // A piece length of 0 would never advance the loop below.
    if (prepared.getNumChannels() == 0 || preparedFrames == 0)
        return;
    if (prepared.getNumSamples() == 0) {
        // An empty block would skip the loop, so the chorus is called here; the gain ramps do not
        // move.
        chorus.process(juce::dsp::ProcessContextReplacing<float>(prepared));
        return;
    }
    // With 512 prepared frames, a block of 1200 runs as 512, 512 and 176. The ramps carry on from
    // piece to piece, so the gain has no step at the joins.
    for (size_t start = 0; start < prepared.getNumSamples(); start += preparedFrames) {
        auto chunk = prepared.getSubBlock(start, std::min(preparedFrames, prepared.getNumSamples() - start));
        audiofx::multiplyByRamp(chunk, inGainRamp);
        chorus.process(juce::dsp::ProcessContextReplacing<float>(chunk));
        audiofx::multiplyByRamp(chunk, outGainRamp);
    }
}

void ChorusProcessor::reset()
{
    chorus.reset();
    inGainRamp.setCurrentAndTarget(inGain);
    outGainRamp.setCurrentAndTarget(outGain);
}

void ChorusProcessor::seekTo(long long frame)
{
    // Silence in leaves the delay lines and filters as the reset left them. At most ten seconds, as
    // the longest warm-up: a slower swing starts nearer its cycle's start.
    const long long limit = std::llround(10.0 * sampleRate);
    // Goes straight to the chorus, so the gain ramps stay where they are. At 48 kHz the limit is
    // 480000 frames.
    silence.feed(chorus, audiofx::LfoPhase::framesIntoCycle(frame, rate, sampleRate, limit));
}

} // namespace ornik
