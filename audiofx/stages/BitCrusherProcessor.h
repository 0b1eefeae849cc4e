#pragma once

#include "AudioEffectProcessor.h"
#include "stages/RampedValue.h"

#include <juce_dsp/juce_dsp.h>

namespace ornik {

// Quantises samples (linearly, or in fractions of an octave) and holds each crushed value for a
// number of samples, blended with the dry signal by the mix. Channels 0 and 1 only; further
// channels of a block pass unchanged. A new crusher is fully dry until its mix is set.
class BitCrusherProcessor final : public AudioEffectProcessor
{
public:
    enum Mode : int { Linear = 0, Logarithmic = 1 };

    // The bits are stored as given; `setBits` clamps.
    BitCrusherProcessor(Mode mode, float bits);

    // Quantiser resolution, clamped to [1, 24]; applies at the next sample.
    void setBits(float bits);
    // Hold length in samples, clamped to [1, 250] and truncated; read at the next block.
    void setSampleReduction(float samples);
    // 0 (dry) to 1 (fully crushed), clamped; glides over 20 ms once prepared.
    void setMix(float mix);

    // The quantiser of the mode: Linear rounds to steps of 2^-(bits-1); Logarithmic rounds |x| to
    // steps of 1 / max(4 x bits, 1) octave, keeps the sign, and gives 0 below 0.000001.
    float crush(float x) const;

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void process(juce::dsp::AudioBlock<float>& block) override;
    void reset() override;

private:
    Mode mode;
    audiofx::RampedValue mixRamp;
    float bits;
    float sampleReduction = 1.0f;
    float held[2] = {0.0f, 0.0f};
    int holdCounters[2] = {0, 0};
};

} // namespace ornik
