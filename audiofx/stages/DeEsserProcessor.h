#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Subtracts part of the high band from channels 0 and 1: a high-passed side chain drives an
// envelope (1 ms rise, 60 ms fall) that sets how much of the band is taken out, by at most the
// amount. Further channels of a block pass unchanged.
class DeEsserProcessor final : public AudioEffectProcessor
{
public:
    DeEsserProcessor() = default;

    // 0..1, clamped; both glide over 20 ms once prepared.
    void setIntensity(float intensity);
    void setAmount(float amount);
    // 0..1, clamped: side-chain cut-off 2000 + 10000 x frequency Hz, at most 0.45 x the rate.
    void setFrequency(float frequency);

    // Recomputes the side-chain high-pass from the fields; filter states are kept.
    void updateCoefficients();

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    using Filters = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    void processChunk(juce::dsp::AudioBlock<float>& block);

    Filters highPass;
    juce::AudioBuffer<float> sideChain;
    audiofx::RampedValue intensityRamp;
    audiofx::RampedValue amountRamp;
    double sampleRate = 48000.0;
    float frequency = 0.5f;
    float envelope[2] = {0.0f, 0.0f};
    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
};

} // namespace ornik
