#pragma once

#include "AudioEffectProcessor.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// One second-order IIR band: high-pass, low-pass (Q 1/sqrt(2)) or band-pass (Q from the width).
// Each prepared channel has its own filter; all share one coefficient set.
class BandFilterProcessor final : public AudioEffectProcessor
{
public:
    enum Mode : int { HighPass = 0, LowPass = 1, BandPass = 2 };

    BandFilterProcessor(Mode mode, float frequencyHz);

    // Cut-off or centre in Hz; limited to [20, 0.45 x sampleRate] when the coefficients are made.
    void setFrequency(float frequencyHz);
    // Band-pass width in Hz: Q = frequency / width (Q = frequency for widths up to 1), in [0.1, 20].
    void setWidthHz(float widthHz);

    // Recomputes the shared coefficient set from the fields; filter states are kept.
    void updateCoefficients();

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    // Runs as many channels as the last `prepare` named; further channels pass unchanged.
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    using Filters = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    Filters filters;
    Mode mode;
    double sampleRate = 48000.0;
    float frequency;
    float widthHz = 1000.0f;
    size_t preparedChannels = 0;
};

} // namespace ornik
