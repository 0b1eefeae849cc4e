/*
 * Packs plain numbers and channel pointers into JUCE's spec and block types and passes them to the
 * chain.
 */
#include "ChainBlocks.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik::audiofx {

void prepareChain(ChainProcessor& chain, double sampleRate, int maximumBlockSize, int numChannels)
{
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32>(maximumBlockSize),
        static_cast<juce::uint32>(numChannels) };
    chain.prepare(spec);
}

void processChain(ChainProcessor& chain, float* const* channels, int numChannels, int frames)
{
    // The block refers to the caller's arrays without copying them, so results land there
    // directly; 0 is the start frame.
    juce::dsp::AudioBlock<float> block(channels, static_cast<size_t>(numChannels), 0, static_cast<size_t>(frames));
    chain.process(block);
}

} // namespace ornik::audiofx
