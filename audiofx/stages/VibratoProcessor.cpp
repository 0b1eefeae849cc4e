/*
 * Turns the ramped depth and the sine phase into one delay per frame, shared by the channels; its
 * movement bends the pitch. `prepare` must size the delay line before `process` uses it.
 */
#include "stages/VibratoProcessor.h"

#include "stages/DelayTime.h"

#include <algorithm>

namespace ornik {

void VibratoProcessor::setRate(float rateHz)
{
    rate = std::clamp(rateHz, 0.01f, 100.0f);
}

void VibratoProcessor::setDepth(float depth)
{
    depthRamp.setTarget(std::clamp(depth, 0.0f, 1.0f));
}

void VibratoProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    delayLine.setMaximumDelayInSamples(audiofx::maximumDelaySamples(0.01, sampleRate));
    delayLine.prepare(spec);
    preparedChannels = spec.numChannels;
    depthRamp.prepare(sampleRate);
    reset();
}

void VibratoProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    // The delay line holds buffers only for the prepared channels.
    const size_t channels = std::min(block.getNumChannels(), preparedChannels);
    const size_t frames = block.getNumSamples();
    const float centre = float(0.0025 * sampleRate);
    for (size_t i = 0; i < frames; ++i) {
        const float d = depthRamp.next();
        const float b = 2.0f * phase.unipolar(0.0) - 1.0f;
        // At 48 kHz the centre is 120 samples: depth 0.5 sweeps 60 to 180, full depth 0 to 240
        // with the low end raised to 1.
        const float delaySamples = std::max(1.0f, centre + b * d * centre);
        phase.advance(rate, sampleRate);
        for (size_t c = 0; c < channels; ++c) {
            float& sample = block.getChannelPointer(c)[i];
            delayLine.pushSample(int(c), sample);
            // `true` advances the read position, keeping it in step with the push above.
            sample = delayLine.popSample(int(c), delaySamples, true);
        }
    }
}

void VibratoProcessor::reset()
{
    depthRamp.landOnTarget();
    delayLine.reset();
    phase.reset();
}

void VibratoProcessor::seekTo(long long frame)
{
    phase.seekTo(frame, rate, sampleRate);
}

} // namespace ornik
