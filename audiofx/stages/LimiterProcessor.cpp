/*
 * Runs three gain steps in a fixed order: drive, JUCE's limiter, then the scaling back to the
 * ceiling. One setter feeds both the limiter's threshold and that final gain, so the two stay
 * matched.
 */
#include "stages/LimiterProcessor.h"

#include "stages/BlockGain.h"
#include "stages/Decibels.h"

namespace ornik {

void LimiterProcessor::setDriveLinear(float newDrive)
{
    drive = newDrive > 0.0f ? newDrive : 0.0f;
    driveRamp.setTarget(drive);
}

void LimiterProcessor::setCeilingLinear(float ceiling)
{
    // The gain is taken from the floored dB value, not from the argument. A ceiling of 0 gives
    // -100 dB, which decibelsToGain turns into a gain of exactly 0.
    const float thresholdDb = audiofx::linearToDecibels(ceiling);
    limiter.setThreshold(thresholdDb);
    ceilingGain.setTargetValue(juce::Decibels::decibelsToGain(thresholdDb, -100.0f));
}

void LimiterProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    driveRamp.prepare(spec.sampleRate);
    driveRamp.setCurrentAndTarget(drive);
    limiter.prepare(spec);
    limiter.setRelease(kReleaseMs);
    sampleRate = spec.sampleRate;
    // Besides setting the glide length, this reset jumps to the current target, so processing
    // starts with no glide running.
    ceilingGain.reset(sampleRate, kCeilingGlideSeconds);
    preparedChannels = spec.numChannels;
}

void LimiterProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    auto prepared = audiofx::leadingChannels(block, preparedChannels);
    if (prepared.getNumChannels() == 0)
        return;
    audiofx::multiplyByRamp(prepared, driveRamp);
    limiter.process(juce::dsp::ProcessContextReplacing<float>(prepared));
    const size_t channels = prepared.getNumChannels();
    for (size_t i = 0; i < prepared.getNumSamples(); ++i) {
        const float g = ceilingGain.getNextValue();
        for (size_t c = 0; c < channels; ++c)
            prepared.getChannelPointer(c)[i] *= g;
    }
}

void LimiterProcessor::reset()
{
    driveRamp.setCurrentAndTarget(drive);
    limiter.reset();
    ceilingGain.reset(sampleRate, kCeilingGlideSeconds);
}

} // namespace ornik
