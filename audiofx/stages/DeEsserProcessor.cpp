/*
 * Copies the block into a side buffer, high-passes the copy, and subtracts a level-dependent share
 * of it from the original. `process` cuts the block into pieces that fit the buffer and
 * `processChunk` does the work on each. Filters, envelopes and ramps carry over between pieces, so
 * the cuts leave the result unbroken.
 */
#include "stages/DeEsserProcessor.h"

#include <algorithm>
#include <cmath>

namespace ornik {

void DeEsserProcessor::setIntensity(float intensity)
{
    intensityRamp.setTarget(std::clamp(intensity, 0.0f, 1.0f));
}

void DeEsserProcessor::setAmount(float amount)
{
    amountRamp.setTarget(std::clamp(amount, 0.0f, 1.0f));
}

void DeEsserProcessor::setFrequency(float newFrequency)
{
    frequency = std::clamp(newFrequency, 0.0f, 1.0f);
    updateCoefficients();
}

void DeEsserProcessor::updateCoefficients()
{
    // The default 0.5 gives 7000 Hz. At a 16 kHz rate, frequency 1 asks for 12000 Hz and gets
    // 7200.
    const float cutoff = std::max(1000.0f, std::min(2000.0f + 10000.0f * frequency, float(0.45 * sampleRate)));
    // The array design is the math of JUCE's makeHighPass without its heap object.
    *highPass.state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass(sampleRate, cutoff);
}

void DeEsserProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Coefficients first, so the filters are made at their final order and never resize in process.
    updateCoefficients();
    highPass.prepare(spec);
    // Sized before the `reset` below clears it; its dimensions also tell `process` how much it may
    // handle.
    sideChain.setSize(int(spec.numChannels), int(spec.maximumBlockSize));
    intensityRamp.prepare(sampleRate);
    amountRamp.prepare(sampleRate);
    // One-pole smoothing factors: at 48 kHz the 1 ms rise spans 48 samples, exp(-1 / 48) or about
    // 0.979, and the 60 ms fall about 0.99965.
    attackCoeff = float(std::exp(-1.0 / (0.001 * sampleRate)));
    releaseCoeff = float(std::exp(-1.0 / (0.06 * sampleRate)));
    reset();
}

void DeEsserProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    // The side chain holds the prepared channels and block size; longer blocks go in pieces.
    const size_t capacity = size_t(sideChain.getNumSamples());
    // Without capacity the loop below would never advance.
    if (capacity == 0)
        return;
    auto prepared = block.getSubsetChannelBlock(0, std::min(block.getNumChannels(), size_t(sideChain.getNumChannels())));
    for (size_t start = 0; start < prepared.getNumSamples(); start += capacity) {
        auto chunk = prepared.getSubBlock(start, std::min(capacity, prepared.getNumSamples() - start));
        processChunk(chunk);
    }
}

void DeEsserProcessor::processChunk(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = block.getNumChannels();
    const size_t frames = block.getNumSamples();
    juce::dsp::AudioBlock<float> side = juce::dsp::AudioBlock<float>(sideChain).getSubsetChannelBlock(0, channels).getSubBlock(0, frames);
    // The filter works in place, so it gets a copy and the block stays full-band for the
    // subtraction.
    side.copyFrom(block);
    highPass.process(juce::dsp::ProcessContextReplacing<float>(side));

    const size_t deEssed = std::min<size_t>(channels, 2);
    for (size_t i = 0; i < frames; ++i) {
        const float a = intensityRamp.next();
        const float b = amountRamp.next();
        for (size_t c = 0; c < deEssed; ++c) {
            const float s = side.getChannelPointer(c)[i];
            float& e = envelope[c];
            // The faster factor applies while the level is above the envelope, the slower one
            // while it decays.
            const float k = std::abs(s) > e ? attackCoeff : releaseCoeff;
            e = (1.0f - k) * std::abs(s) + k * e;
            float r = e * a * 4.0f;
            // The share is capped by the amount: e = 0.1 and a = 0.5 give 0.2, which b = 0.15 cuts
            // to 0.15, so 15% of the high band is removed.
            r = r < 0.0f ? 0.0f : std::min(b, r);
            block.getChannelPointer(c)[i] -= r * s;
        }
    }
}

void DeEsserProcessor::reset()
{
    intensityRamp.landOnTarget();
    amountRamp.landOnTarget();
    highPass.reset();
    sideChain.clear();
    envelope[0] = envelope[1] = 0.0f;
}

} // namespace ornik
