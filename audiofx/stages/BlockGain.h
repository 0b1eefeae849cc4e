#pragma once

#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik::audiofx {

// Multiplies every channel of each frame by the ramp's next value, one ramp step per frame.
inline void multiplyByRamp(juce::dsp::AudioBlock<float>& block, RampedValue& ramp)
{
    const size_t channels = block.getNumChannels();
    const size_t frames = block.getNumSamples();
    for (size_t i = 0; i < frames; ++i) {
        const float g = ramp.next();
        for (size_t c = 0; c < channels; ++c)
            block.getChannelPointer(c)[i] *= g;
    }
}

// The first channels of the block, at most `channels` of them.
inline juce::dsp::AudioBlock<float> leadingChannels(juce::dsp::AudioBlock<float>& block, size_t channels)
{
    return block.getSubsetChannelBlock(0, std::min(block.getNumChannels(), channels));
}

} // namespace ornik::audiofx
