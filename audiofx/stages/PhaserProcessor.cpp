/*
 * Runs a block through an input gain, JUCE's phaser and an output gain, in pieces no longer than
 * the prepared block size. The stage keeps its own copy of the rate because seeking needs it to
 * work out how far the oscillator must run. Seeking adds to the phase the oscillator already has,
 * so it needs a reset just before it.
 */
#include "stages/PhaserProcessor.h"

#include "stages/BlockGain.h"
#include "stages/LfoPhase.h"

#include <algorithm>
#include <cmath>

namespace ornik {

void PhaserProcessor::setInGain(float gain)
{
    inGain = gain > 0.0f ? gain : 0.0f;
    inGainRamp.setTarget(inGain);
}

void PhaserProcessor::setOutGain(float gain)
{
    outGain = gain > 0.0f ? gain : 0.0f;
    outGainRamp.setTarget(outGain);
}

void PhaserProcessor::setDelayMs(float delayMs)
{
    const float ms = std::clamp(delayMs, 0.0f, 5.0f);
    // A delay of 1 ms gives 1240 Hz and 5 ms gives 200 Hz; the cap takes effect only at sample
    // rates below about 3.3 kHz.
    const float centreHz = std::min(1500.0f - 260.0f * ms, float(0.45 * sampleRate));
    phaser.setCentreFrequency(std::max(centreHz, 20.0f));
}

void PhaserProcessor::setDecay(float feedback)
{
    phaser.setFeedback(std::clamp(feedback, 0.0f, 0.95f));
}

void PhaserProcessor::setRate(float rateHz)
{
    rate = std::clamp(rateHz, 0.01f, 99.0f);
    phaser.setRate(rate);
}

void PhaserProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    phaser.prepare(spec);
    phaser.setDepth(1.0f);
    phaser.setMix(0.5f);
    inGainRamp.prepare(sampleRate);
    outGainRamp.prepare(sampleRate);
    inGainRamp.setCurrentAndTarget(inGain);
    outGainRamp.setCurrentAndTarget(outGain);
    preparedChannels = spec.numChannels;
    preparedFrames = spec.maximumBlockSize;
    // Allocated here so that seeking can feed silence without allocating.
    silence.prepare(preparedChannels, preparedFrames);
}

void PhaserProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    // JUCE's phaser holds state for the prepared channels and scratch for the prepared block size.
    auto prepared = audiofx::leadingChannels(block, preparedChannels);
    if (prepared.getNumChannels() == 0 || preparedFrames == 0)
        return;
    // The loop below would not run for an empty block, so the phaser is called here; the gain
    // ramps do not move.
    if (prepared.getNumSamples() == 0) {
        phaser.process(juce::dsp::ProcessContextReplacing<float>(prepared));
        return;
    }
    // With 512 prepared frames, a block of 1200 runs as 512, 512 and 176; ramps and phaser state
    // carry on from piece to piece.
    for (size_t start = 0; start < prepared.getNumSamples(); start += preparedFrames) {
        auto chunk = prepared.getSubBlock(start, std::min(preparedFrames, prepared.getNumSamples() - start));
        audiofx::multiplyByRamp(chunk, inGainRamp);
        phaser.process(juce::dsp::ProcessContextReplacing<float>(chunk));
        audiofx::multiplyByRamp(chunk, outGainRamp);
    }
}

void PhaserProcessor::reset()
{
    phaser.reset();
    inGainRamp.setCurrentAndTarget(inGain);
    outGainRamp.setCurrentAndTarget(outGain);
}

void PhaserProcessor::seekTo(long long frame)
{
    // Silence in leaves the delay lines and filters as the reset left them. At most ten seconds, as
    // the longest warm-up: a slower swing starts nearer its cycle's start.
    const long long limit = std::llround(10.0 * sampleRate);
    // At 0.5 Hz and 48 kHz a cycle is 96000 frames, so frame 240000 lies 2.5 cycles in and needs
    // 48000 frames of silence. Below 0.1 Hz a cycle outlasts ten seconds and the limit can apply.
    silence.feed(phaser, audiofx::LfoPhase::framesIntoCycle(frame, rate, sampleRate, limit));
}

} // namespace ornik
