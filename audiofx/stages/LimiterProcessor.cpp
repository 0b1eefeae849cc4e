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
    limiter.setThreshold(audiofx::linearToDecibels(ceiling));
}

void LimiterProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    driveRamp.prepare(spec.sampleRate);
    driveRamp.setCurrentAndTarget(drive);
    limiter.prepare(spec);
    limiter.setRelease(kReleaseMs);
    preparedChannels = spec.numChannels;
}

void LimiterProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    auto prepared = audiofx::leadingChannels(block, preparedChannels);
    if (prepared.getNumChannels() == 0)
        return;
    audiofx::multiplyByRamp(prepared, driveRamp);
    limiter.process(juce::dsp::ProcessContextReplacing<float>(prepared));
}

void LimiterProcessor::reset()
{
    driveRamp.setCurrentAndTarget(drive);
    limiter.reset();
}

} // namespace ornik
