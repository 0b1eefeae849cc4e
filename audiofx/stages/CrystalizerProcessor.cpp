/*
 * Adds a scaled sample-to-sample difference to the input and rounds the sum to a grid. `process`
 * carries the last input of each channel across blocks, so the difference is continuous at block
 * borders until `reset` clears it.
 */
#include "stages/CrystalizerProcessor.h"

#include <algorithm>
#include <cmath>

namespace ornik {

void CrystalizerProcessor::setIntensity(float intensity)
{
    intensityRamp.setTarget(intensity);
}

void CrystalizerProcessor::setColors(float newColors)
{
    colors = std::clamp(newColors, 2.0f, 256.0f);
}

void CrystalizerProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    intensityRamp.prepare(spec.sampleRate);
    reset();
}

void CrystalizerProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    const size_t channels = std::min<size_t>(block.getNumChannels(), 2);
    const size_t frames = block.getNumSamples();
    for (size_t i = 0; i < frames; ++i) {
        const float k = intensityRamp.next();
        const float step = 2.0f / colors;
        for (size_t c = 0; c < channels; ++c) {
            float& sample = block.getChannelPointer(c)[i];
            const float x = sample;
            const float d = x - previous[c];
            // Keeps the input, not the output, so the boost never feeds back into the next
            // difference.
            previous[c] = x;
            // With 8 colours the step is 0.25: x = 0.5 after 0.4 with k = 2 gives 0.7, which
            // rounds to 0.75.
            const float y = std::round((x + d * k) / step) * step;
            sample = std::clamp(y, -1.0f, 1.0f);
        }
    }
}

void CrystalizerProcessor::reset()
{
    intensityRamp.landOnTarget();
    previous[0] = previous[1] = 0.0f;
}

} // namespace ornik
