/*
 * Mixes each sample with one earlier, gain-scaled sample from a per-channel delay line. The input
 * gain acts before the line and the output gain after the sum, so a change of input gain reaches
 * the repeat only after the delay. `prepare` must size the line first, and `process` then pops and
 * pushes once per channel and frame to keep its read and write positions in step.
 */
#include "stages/EchoProcessor.h"

#include "stages/DelayTime.h"

#include <algorithm>

namespace ornik {

void EchoProcessor::setDelayMs(float ms)
{
    delayMs = std::clamp(ms, 1.0f, 1000.0f);
}

void EchoProcessor::setDecay(float decay)
{
    decayRamp.setTarget(std::clamp(decay, 0.0f, 1.0f));
}

void EchoProcessor::setInGain(float gain)
{
    inGain = gain > 0.0f ? gain : 0.0f;
    inGainRamp.setTarget(inGain);
}

void EchoProcessor::setOutGain(float gain)
{
    outGain = gain > 0.0f ? gain : 0.0f;
    outGainRamp.setTarget(outGain);
}

void EchoProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // 1.05 s leaves room above the longest delay of 1000 ms.
    delayLine.setMaximumDelayInSamples(audiofx::maximumDelaySamples(1.05, sampleRate));
    delayLine.prepare(spec);
    preparedChannels = spec.numChannels;
    inGainRamp.prepare(sampleRate);
    outGainRamp.prepare(sampleRate);
    decayRamp.prepare(sampleRate);
    reset();
}

void EchoProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = std::min(block.getNumChannels(), preparedChannels);
    const size_t frames = block.getNumSamples();
    // Read once per block without a ramp, so a new delay jumps in at the next block. 60 ms at 48
    // kHz is 2880 samples.
    const float delaySamples = audiofx::delaySamplesFromMs(delayMs, sampleRate);
    for (size_t i = 0; i < frames; ++i) {
        const float ig = inGainRamp.next();
        const float og = outGainRamp.next();
        const float k = decayRamp.next();
        for (size_t c = 0; c < channels; ++c) {
            float& sample = block.getChannelPointer(c)[i];
            const float a = ig * sample;
            const float d = delayLine.popSample(int(c), delaySamples, true);
            // Stores the input rather than the output, which is why a repeat is not repeated
            // again.
            delayLine.pushSample(int(c), a);
            sample = (a + k * d) * og;
        }
    }
}

void EchoProcessor::reset()
{
    decayRamp.landOnTarget();
    delayLine.reset();
    inGainRamp.setCurrentAndTarget(inGain);
    outGainRamp.setCurrentAndTarget(outGain);
}

} // namespace ornik
