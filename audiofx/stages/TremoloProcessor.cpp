/*
 * Multiplies the channels by one sine-driven gain per frame, so they stay in step with each other.
 * A rate change takes effect at the next `process` call, while a new depth goes through the ramp,
 * stepped once per frame.
 */
#include "stages/TremoloProcessor.h"

#include <algorithm>

namespace ornik {

void TremoloProcessor::setRate(float rateHz)
{
    rate = std::clamp(rateHz, 0.01f, 20000.0f);
}

void TremoloProcessor::setDepth(float depth)
{
    depthRamp.setTarget(std::clamp(depth, 0.0f, 1.0f));
}

void TremoloProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    depthRamp.prepare(sampleRate);
    reset();
}

void TremoloProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = block.getNumChannels();
    const size_t frames = block.getNumSamples();
    for (size_t i = 0; i < frames; ++i) {
        // A depth of 0.4 gives 0 * 0.4 + 0.6 = 0.6 at the sine's bottom and 0.4 + 0.6 = 1 at its
        // top.
        const float d = depthRamp.next();
        // A quarter cycle ahead, so the gain starts at its top.
        const float g = phase.unipolar(0.25) * d + (1.0f - d);
        phase.advance(rate, sampleRate);
        for (size_t c = 0; c < channels; ++c)
            block.getChannelPointer(c)[i] *= g;
    }
}

void TremoloProcessor::reset()
{
    depthRamp.landOnTarget();
    phase.reset();
}

void TremoloProcessor::seekTo(long long frame)
{
    phase.seekTo(frame, rate, sampleRate);
}

} // namespace ornik
