/*
 * Compresses the prepared channels one after another, sample by sample, then applies the makeup
 * gain to all of them in a second pass. The time constants and the ratio get lower bounds before
 * they reach JUCE's compressor. The makeup is stored beside its ramp so that `prepare` and `reset`
 * can start at the set gain without a glide.
 */
#include "stages/CompressorProcessor.h"

#include "stages/BlockGain.h"

#include <algorithm>

namespace ornik {

namespace {

float atLeastHundredthMs(float ms)
{
    // Written so that NaN fails the comparison and also gives 0.01.
    return ms > 0.01f ? ms : 0.01f;
}

} // namespace

void CompressorProcessor::setThresholdDb(float thresholdDb)
{
    compressor.setThreshold(thresholdDb);
}

void CompressorProcessor::setRatio(float ratio)
{
    compressor.setRatio(ratio > 1.0f ? ratio : 1.0f);
}

void CompressorProcessor::setAttackMs(float attackMs)
{
    compressor.setAttack(atLeastHundredthMs(attackMs));
}

void CompressorProcessor::setReleaseMs(float releaseMs)
{
    compressor.setRelease(atLeastHundredthMs(releaseMs));
}

void CompressorProcessor::setMakeupLinear(float newMakeup)
{
    makeup = newMakeup > 0.0f ? newMakeup : 0.0f;
    makeupRamp.setTarget(makeup);
}

void CompressorProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    compressor.prepare(spec);
    makeupRamp.prepare(spec.sampleRate);
    makeupRamp.setCurrentAndTarget(makeup);
    preparedChannels = spec.numChannels;
}

void CompressorProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    // The compressor keeps an envelope per prepared channel only.
    auto prepared = audiofx::leadingChannels(block, preparedChannels);
    const size_t frames = prepared.getNumSamples();
    for (size_t c = 0; c < prepared.getNumChannels(); ++c) {
        float* samples = prepared.getChannelPointer(c);
        // The channel index selects the envelope, so each channel is compressed by its own level.
        for (size_t i = 0; i < frames; ++i)
            samples[i] = compressor.processSample(int(c), samples[i]);
    }
    // Kept out of the channel loop because the ramp moves once per frame; inside it, each channel
    // would get a different part of the glide.
    audiofx::multiplyByRamp(prepared, makeupRamp);
}

void CompressorProcessor::reset()
{
    compressor.reset();
    makeupRamp.setCurrentAndTarget(makeup);
}

} // namespace ornik
