#pragma once

#include "ChainProcessor.h"

// Drives a chain from plain channel arrays, for code that does not include JUCE's headers.
namespace ornik::audiofx {

// Prepares the chain for `numChannels` channels at `sampleRate`, in blocks of at most
// `maximumBlockSize` frames.
void prepareChain(ChainProcessor& chain, double sampleRate, int maximumBlockSize, int numChannels);

// Runs the chain in place over `frames` frames of `numChannels` separate channel arrays, as one block
// (at most the prepared block size). Allocates nothing.
void processChain(ChainProcessor& chain, float* const* channels, int numChannels, int frames);

} // namespace ornik::audiofx
