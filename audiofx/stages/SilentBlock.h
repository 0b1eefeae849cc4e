#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

namespace ornik::audiofx {

// Silent channels of a prepared size, for running a JUCE processor forward without input: its delay
// lines and filters stay silent, as after a reset, while its oscillator advances.
class SilentBlock
{
public:
    // Allocates; call from `prepare`.
    void prepare(size_t channelCount, size_t frameCount)
    {
        samples.assign(channelCount * frameCount, 0.0f);
        channels.resize(channelCount);
        for (size_t c = 0; c < channelCount; ++c)
            channels[c] = samples.data() + c * frameCount;
        frames = frameCount;
    }

    // Runs `processor` over `count` frames of silence, block after block. Allocates nothing.
    template <typename Processor>
    void feed(Processor& processor, long long count)
    {
        if (channels.empty() || frames == 0)
            return;
        while (count > 0) {
            const size_t n = size_t(std::min<long long>(count, (long long)frames));
            std::fill(samples.begin(), samples.end(), 0.0f);
            juce::dsp::AudioBlock<float> block(channels.data(), channels.size(), n);
            processor.process(juce::dsp::ProcessContextReplacing<float>(block));
            count -= (long long)n;
        }
    }

private:
    std::vector<float> samples;
    std::vector<float*> channels;
    size_t frames = 0;
};

} // namespace ornik::audiofx
