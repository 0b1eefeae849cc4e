/*
 * Mixes each sample with a copy read from a delay line at a distance that swings with an
 * oscillator, and feeds part of that copy back into the line. The settings are plain fields
 * without ramps: `process` reads them directly, and the phase moves once per frame for all
 * channels together. `prepare` sizes the line and records the channel count before processing.
 */
#include "stages/FlangerProcessor.h"

#include "stages/DelayTime.h"

#include <algorithm>
#include <cmath>

namespace ornik {

void FlangerProcessor::setDelayMs(float ms)
{
    delayMs = std::clamp(ms, 0.0f, 50.0f);
}

void FlangerProcessor::setDepthMs(float ms)
{
    depthMs = std::clamp(ms, 0.0f, 50.0f);
}

void FlangerProcessor::setRegenPercent(float percent)
{
    // Keeps the feedback factor within 0.95 either way, so the recirculating signal dies away.
    regenPercent = std::clamp(percent, -95.0f, 95.0f);
}

void FlangerProcessor::setWidthPercent(float percent)
{
    widthPercent = std::clamp(percent, 0.0f, 100.0f);
}

void FlangerProcessor::setRate(float rateHz)
{
    rate = std::clamp(rateHz, 0.01f, 20.0f);
}

void FlangerProcessor::setPhaseDegrees(float degrees)
{
    // Only the fraction of a turn matters; keeping just it keeps the sine argument small.
    const float turns = degrees / 360.0f;
    // -90 degrees becomes 0.75 of a turn and 450 becomes 0.25; NaN or infinity gives 0.
    phaseOffset = std::isfinite(turns) ? turns - std::floor(turns) : 0.0f;
}

void FlangerProcessor::setInvertRight(float flag)
{
    invertRight = flag >= 0.5f;
}

void FlangerProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // The longest reach is 50 ms of delay plus 50 ms of depth, so 0.12 s covers it.
    delayLine.setMaximumDelayInSamples(audiofx::maximumDelaySamples(0.12, sampleRate));
    delayLine.prepare(spec);
    preparedChannels = spec.numChannels;
    reset();
}

void FlangerProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = std::min(block.getNumChannels(), preparedChannels);
    const size_t frames = block.getNumSamples();
    const float perMs = audiofx::samplesPerMs(sampleRate);
    const float fb = regenPercent / 100.0f;
    const float wet = widthPercent / 100.0f;
    // Offsets the level added by the delayed copy: at full width, x = d = 0.8 sums to 1.6 and
    // comes out as 0.8.
    const float norm = 1.0f / (1.0f + wet);
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            const float u = phase.unipolar(c == 0 ? 0.0 : double(phaseOffset));
            // With 2 ms delay, 4 ms depth and u = 0.5, 4 ms at 48 kHz is 192 samples. The minimum
            // of 1 is needed because the read comes before this frame's write.
            const float delaySamples = std::max(1.0f, (delayMs + u * depthMs) * perMs);
            float& sample = block.getChannelPointer(c)[i];
            const float x = sample;
            const float d = delayLine.popSample(int(c), delaySamples, true);
            delayLine.pushSample(int(c), x + fb * d);
            const float y = (x + wet * d) * norm;
            // Flips the output only; the delay line was already fed, so its content keeps its
            // sign.
            sample = invertRight && c == 1 ? -y : y;
        }
        phase.advance(rate, sampleRate);
    }
}

void FlangerProcessor::reset()
{
    delayLine.reset();
    phase.reset();
}

void FlangerProcessor::seekTo(long long frame)
{
    // Moves the oscillator only; the delay line keeps what it holds.
    phase.seekTo(frame, rate, sampleRate);
}

} // namespace ornik
