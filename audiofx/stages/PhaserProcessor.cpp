#include "stages/PhaserProcessor.h"

#include "stages/BlockGain.h"

#include <algorithm>

namespace ornik {

void PhaserProcessor::setInGain(float gain)
{
    inGain = gain > 0.0f ? gain : 0.0f;
    inGainRamp.setTarget(inGain);
}

void PhaserProcessor::setOutGain(float gain)
{
    outGain = gain > 0.0f ? gain : 0.0f;
    outGainRamp.setTarget(outGain);
}

void PhaserProcessor::setDelayMs(float delayMs)
{
    const float ms = std::clamp(delayMs, 0.0f, 5.0f);
    const float centreHz = std::min(1500.0f - 260.0f * ms, float(0.45 * sampleRate));
    phaser.setCentreFrequency(std::max(centreHz, 20.0f));
}

void PhaserProcessor::setDecay(float feedback)
{
    phaser.setFeedback(std::clamp(feedback, 0.0f, 0.95f));
}

void PhaserProcessor::setRate(float rateHz)
{
    phaser.setRate(std::clamp(rateHz, 0.01f, 99.0f));
}

void PhaserProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    phaser.prepare(spec);
    phaser.setDepth(1.0f);
    phaser.setMix(0.5f);
    inGainRamp.prepare(sampleRate);
    outGainRamp.prepare(sampleRate);
    inGainRamp.setCurrentAndTarget(inGain);
    outGainRamp.setCurrentAndTarget(outGain);
    preparedChannels = spec.numChannels;
    preparedFrames = spec.maximumBlockSize;
}

void PhaserProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    // JUCE's phaser holds state for the prepared channels and scratch for the prepared block size.
    auto prepared = audiofx::leadingChannels(block, preparedChannels);
    if (prepared.getNumChannels() == 0 || preparedFrames == 0)
        return;
    if (prepared.getNumSamples() == 0) {
        phaser.process(juce::dsp::ProcessContextReplacing<float>(prepared));
        return;
    }
    for (size_t start = 0; start < prepared.getNumSamples(); start += preparedFrames) {
        auto chunk = prepared.getSubBlock(start, std::min(preparedFrames, prepared.getNumSamples() - start));
        audiofx::multiplyByRamp(chunk, inGainRamp);
        phaser.process(juce::dsp::ProcessContextReplacing<float>(chunk));
        audiofx::multiplyByRamp(chunk, outGainRamp);
    }
}

void PhaserProcessor::reset()
{
    phaser.reset();
    inGainRamp.setCurrentAndTarget(inGain);
    outGainRamp.setCurrentAndTarget(outGain);
}

} // namespace ornik
