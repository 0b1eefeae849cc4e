/*
 * Scales each channel of a block by one linear gain that glides sample by sample to the last value
 * set.
 */
#include "stages/GainProcessor.h"

namespace ornik {

GainProcessor::GainProcessor(float gain)
    : gain(gain)
{
}

void GainProcessor::setGain(float newGain)
{
    gain = newGain;
    gainRamp.setTarget(newGain);
}

void GainProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    gainRamp.prepare(spec.sampleRate);
    gainRamp.setCurrentAndTarget(gain);
}

void GainProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = block.getNumChannels();
    const size_t frames = block.getNumSamples();
    for (size_t i = 0; i < frames; ++i) {
        // The ramp steps once per frame, outside the channel loop, so all channels get the same
        // gain and the glide's length does not depend on the channel count.
        const float g = gainRamp.next();
        for (size_t c = 0; c < channels; ++c)
            block.getChannelPointer(c)[i] *= g;
    }
}

void GainProcessor::reset()
{
    gainRamp.setCurrentAndTarget(gain);
}

} // namespace ornik
