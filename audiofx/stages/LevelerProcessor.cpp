/*
 * Boosts quiet material with one gain shared by all channels. In each frame the loudest channel
 * drives an envelope, the envelope sets a wanted gain, and the applied gain creeps towards it.
 * Envelope and gain carry over between blocks.
 */
#include "stages/LevelerProcessor.h"

#include <algorithm>
#include <cmath>

namespace ornik {

void LevelerProcessor::setStrength(float newMaxGain)
{
    maxGain = std::clamp(newMaxGain, 1.0f, 50.0f);
}

void LevelerProcessor::setPeak(float peak)
{
    targetPeak = std::clamp(peak, 0.05f, 1.0f);
}

void LevelerProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    const double rate = std::max(spec.sampleRate, 1.0);
    const double scale = 48000.0 / rate;
    // One-pole decay: at 48 kHz this is exp(-1/19200), so after 0.4 s of silence the envelope has
    // fallen to about 37 %.
    releaseCoeff = float(std::exp(-1.0 / (0.4 * rate)));
    riseStep = float(0.0005 * scale);
    fallStep = float(0.001 * scale);
    reset();
}

void LevelerProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = block.getNumChannels();
    const size_t frames = block.getNumSamples();
    for (size_t i = 0; i < frames; ++i) {
        float peak = 0.0f;
        for (size_t c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(block.getChannelPointer(c)[i]));

        if (peak > envelope)
            envelope = peak;
        else
            envelope = peak * (1.0f - releaseCoeff) + envelope * releaseCoeff;

        float wanted = 1.0f;
        // Keeps the division away from zero. With a target of 0.95, an envelope of 0.5 asks for
        // 1.9; one of 0.1 asks for 9.5 and is held to maxGain.
        if (envelope > 0.0001f) {
            const float t = targetPeak / envelope;
            wanted = t < 1.0f ? 1.0f : std::min(maxGain, t);
        }
        if (wanted > gain)
            gain += std::min(wanted - gain, riseStep);
        else
            gain -= std::min(gain - wanted, fallStep);

        for (size_t c = 0; c < channels; ++c)
            block.getChannelPointer(c)[i] *= gain;
    }
}

void LevelerProcessor::reset()
{
    gain = 1.0f;
    envelope = 0.0f;
}

} // namespace ornik
