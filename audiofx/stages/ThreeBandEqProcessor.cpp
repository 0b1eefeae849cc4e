#include "stages/ThreeBandEqProcessor.h"

#include <algorithm>

namespace ornik {

namespace {

using Design = juce::dsp::IIR::ArrayCoefficients<float>;

// dB to a linear band gain: 0 at -100 dB or below, then floored at 1e-15. JUCE 7's shelf and peak
// makers take sqrt(gain) and divide by it, so a gain of 0 would give NaN coefficients.
float bandGain(float gainDb)
{
    return std::max(juce::Decibels::decibelsToGain(gainDb), 1e-15f);
}

} // namespace

// Unchanged values keep the coefficients (the rack sets every parameter before every block).
void ThreeBandEqProcessor::setLowGainDb(float gainDb)
{
    if (gainDb == lowGainDb)
        return;
    lowGainDb = gainDb;
    updateCoefficients();
}

void ThreeBandEqProcessor::setMidGainDb(float gainDb)
{
    if (gainDb == midGainDb)
        return;
    midGainDb = gainDb;
    updateCoefficients();
}

void ThreeBandEqProcessor::setHighGainDb(float gainDb)
{
    if (gainDb == highGainDb)
        return;
    highGainDb = gainDb;
    updateCoefficients();
}

void ThreeBandEqProcessor::updateCoefficients()
{
    const float limit = float(0.45 * sampleRate);
    *lowShelf.state = Design::makeLowShelf(sampleRate, std::min(limit, 110.0f), 0.707f, bandGain(lowGainDb));
    *peak.state = Design::makePeakFilter(sampleRate, std::min(limit, 1000.0f), 1.2f, bandGain(midGainDb));
    *highShelf.state = Design::makeHighShelf(sampleRate, std::min(limit, 8000.0f), 0.707f, bandGain(highGainDb));
}

void ThreeBandEqProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Coefficients first, so the filters are made at their final order and never resize in process.
    updateCoefficients();
    lowShelf.prepare(spec);
    peak.prepare(spec);
    highShelf.prepare(spec);
    preparedChannels = spec.numChannels;
}

void ThreeBandEqProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = std::min(block.getNumChannels(), preparedChannels);
    if (channels == 0)
        return;
    auto prepared = block.getSubsetChannelBlock(0, channels);
    const juce::dsp::ProcessContextReplacing<float> context(prepared);
    lowShelf.process(context);
    peak.process(context);
    highShelf.process(context);
}

void ThreeBandEqProcessor::reset()
{
    lowShelf.reset();
    peak.reset();
    highShelf.reset();
}

} // namespace ornik
