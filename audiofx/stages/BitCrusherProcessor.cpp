/*
 * Replaces runs of samples by one quantised value and crossfades that with the input. `process`
 * keeps a held value and a countdown per channel, calls `crush` when the countdown runs out, and
 * moves the mix one ramp step per frame. Both survive from block to block until `reset` clears
 * them.
 */
#include "stages/BitCrusherProcessor.h"

#include <algorithm>
#include <cmath>

namespace ornik {

BitCrusherProcessor::BitCrusherProcessor(Mode mode, float bits)
    : mode(mode)
    , bits(bits)
{
}

void BitCrusherProcessor::setBits(float newBits)
{
    bits = std::clamp(newBits, 1.0f, 24.0f);
}

void BitCrusherProcessor::setSampleReduction(float samples)
{
    sampleReduction = std::clamp(samples, 1.0f, 250.0f);
}

void BitCrusherProcessor::setMix(float mix)
{
    mixRamp.setTarget(std::clamp(mix, 0.0f, 1.0f));
}

float BitCrusherProcessor::crush(float x) const
{
    if (mode == Logarithmic) {
        const float magnitude = std::abs(x);
        if (magnitude < 0.000001f)
            return 0.0f;
        // k is the number of steps per octave. With bits = 1, k = 4: 0.3 has log2 of about -1.74,
        // which rounds to -7 / 4 and comes back as about 0.297.
        const float k = std::max(4.0f * bits, 1.0f);
        return std::copysign(std::exp2(std::round(std::log2(magnitude) * k) / k), x);
    }
    // With bits = 3, s is 4, so 0.3 becomes round(1.2) / 4 = 0.25.
    const float s = std::exp2(bits - 1.0f);
    return std::round(x * s) / s;
}

void BitCrusherProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    mixRamp.prepare(spec.sampleRate);
    reset();
}

void BitCrusherProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const int holdLength = int(sampleReduction);
    const size_t channels = std::min<size_t>(block.getNumChannels(), 2);
    const size_t frames = block.getNumSamples();
    for (size_t i = 0; i < frames; ++i) {
        const float m = mixRamp.next();
        for (size_t c = 0; c < channels; ++c) {
            float& sample = block.getChannelPointer(c)[i];
            const float x = sample;
            // A hold length of 3 crushes frames 0, 3 and 6 and repeats the value between them.
            // This runs even when fully dry, so the held value is current once the mix rises.
            if (holdCounters[c] <= 0) {
                held[c] = crush(x);
                holdCounters[c] = holdLength;
            }
            --holdCounters[c];
            // Fully dry stays bit-exact (also for -0 and non-finite input).
            if (m != 0.0f)
                sample = x + (held[c] - x) * m;
        }
    }
}

void BitCrusherProcessor::reset()
{
    mixRamp.landOnTarget();
    held[0] = held[1] = 0.0f;
    // Zero counters make the first sample after a reset load a new value rather than hold the
    // cleared 0.
    holdCounters[0] = holdCounters[1] = 0;
}

} // namespace ornik
