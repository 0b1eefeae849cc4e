#include "stages/BandFilterProcessor.h"

#include <algorithm>

namespace ornik {

using Design = juce::dsp::IIR::ArrayCoefficients<float>;

BandFilterProcessor::BandFilterProcessor(Mode mode, float frequencyHz)
    : mode(mode)
    , frequency(frequencyHz)
{
}

// The rack sets every parameter before every block: an unchanged value keeps the coefficients,
// which would come out identical.
void BandFilterProcessor::setFrequency(float frequencyHz)
{
    if (frequencyHz == frequency)
        return;
    frequency = frequencyHz;
    updateCoefficients();
}

void BandFilterProcessor::setWidthHz(float newWidthHz)
{
    if (newWidthHz == widthHz)
        return;
    widthHz = newWidthHz;
    updateCoefficients();
}

void BandFilterProcessor::updateCoefficients()
{
    // jmin returns the bound for a NaN frequency.
    const float fc = frequency < 20.0f ? 20.0f : juce::jmin(float(0.45 * sampleRate), frequency);
    // The array designs are the math of JUCE's coefficient makers without their heap object.
    switch (mode) {
    case HighPass:
        *filters.state = Design::makeHighPass(sampleRate, fc);
        break;
    case LowPass:
        *filters.state = Design::makeLowPass(sampleRate, fc);
        break;
    case BandPass: {
        const float q = widthHz > 1.0f ? fc / widthHz : fc;
        *filters.state = Design::makeBandPass(sampleRate, fc, std::clamp(q, 0.1f, 20.0f));
        break;
    }
    }
}

void BandFilterProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Coefficients first, so the filters are made at their final order and never resize in process.
    updateCoefficients();
    filters.prepare(spec);
    preparedChannels = spec.numChannels;
}

void BandFilterProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = std::min(block.getNumChannels(), preparedChannels);
    if (channels == 0)
        return;
    auto prepared = block.getSubsetChannelBlock(0, channels);
    filters.process(juce::dsp::ProcessContextReplacing<float>(prepared));
}

void BandFilterProcessor::reset()
{
    filters.reset();
}

} // namespace ornik
