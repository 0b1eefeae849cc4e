#pragma once

#include "AudioEffectProcessor.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Low shelf at 110 Hz, peak at 1 kHz (Q 1.2) and high shelf at 8 kHz, each limited to 0.45 x the
// sample rate, with gains in dB; a band at -100 dB or below cuts by 300 dB.
class ThreeBandEqProcessor final : public AudioEffectProcessor
{
public:
    ThreeBandEqProcessor() = default;

    void setLowGainDb(float gainDb);
    void setMidGainDb(float gainDb);
    void setHighGainDb(float gainDb);

    // Recomputes all three coefficient sets from the fields; filter states are kept.
    void updateCoefficients();

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    // Runs as many channels as the last `prepare` named; further channels pass unchanged.
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    using Filters = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    Filters lowShelf;
    Filters peak;
    Filters highShelf;
    double sampleRate = 48000.0;
    float lowGainDb = 0.0f;
    float midGainDb = 0.0f;
    float highGainDb = 0.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
