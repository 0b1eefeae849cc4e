/*
 * Passes samples one at a time through JUCE's gate, after bringing the settings into the units and
 * ranges it is given.
 */
#include "stages/GateProcessor.h"

#include "stages/BlockGain.h"
#include "stages/Decibels.h"

namespace ornik {

void GateProcessor::setThresholdLinear(float threshold)
{
    gate.setThreshold(audiofx::linearToDecibels(threshold));
}

void GateProcessor::setRatio(float ratio)
{
    // Written so that NaN, which fails the comparison, also becomes 1.
    gate.setRatio(ratio > 1.0f ? ratio : 1.0f);
}

void GateProcessor::setAttackMs(float attackMs)
{
    gate.setAttack(attackMs > 0.01f ? attackMs : 0.01f);
}

void GateProcessor::setReleaseMs(float releaseMs)
{
    gate.setRelease(releaseMs > 0.01f ? releaseMs : 0.01f);
}

void GateProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    gate.prepare(spec);
    preparedChannels = spec.numChannels;
}

void GateProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    auto prepared = audiofx::leadingChannels(block, preparedChannels);
    const size_t frames = prepared.getNumSamples();
    for (size_t c = 0; c < prepared.getNumChannels(); ++c) {
        float* samples = prepared.getChannelPointer(c);
        // The gate keeps its detector state per channel, so finishing one channel before starting
        // the next gives the same result as going frame by frame.
        for (size_t i = 0; i < frames; ++i)
            samples[i] = gate.processSample(int(c), samples[i]);
    }
}

void GateProcessor::reset()
{
    gate.reset();
}

} // namespace ornik
