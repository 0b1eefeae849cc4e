#pragma once

#include "AudioEffectProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <random>
#include <vector>

// Planar test audio run through a stage in blocks, and sine measurements.
namespace StageHarness {

using Channels = std::vector<std::vector<float>>;

inline juce::dsp::ProcessSpec spec(double sampleRate, int channels = 2, int maxBlock = 1024)
{
    return {sampleRate, juce::uint32(maxBlock), juce::uint32(channels)};
}

// Processes every frame of the channels in place, in blocks of at most `blockSize` frames.
inline void run(ornik::AudioEffectProcessor& stage, Channels& audio, int blockSize = 1024)
{
    std::vector<float*> pointers;
    for (auto& channel : audio)
        pointers.push_back(channel.data());
    const size_t frames = audio.empty() ? 0 : audio.front().size();
    for (size_t start = 0; start < frames; start += size_t(blockSize)) {
        juce::dsp::AudioBlock<float> block(pointers.data(), pointers.size(), start,
                                           std::min(size_t(blockSize), frames - start));
        stage.process(block);
    }
}

inline std::vector<float> sine(double frequencyHz, double sampleRate, int frames, float amplitude = 0.5f)
{
    std::vector<float> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[size_t(i)] = amplitude * float(std::sin(2.0 * M_PI * frequencyHz * i / sampleRate));
    return out;
}

inline std::vector<float> noise(int frames, unsigned seed = 1, float amplitude = 0.5f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> out(static_cast<size_t>(frames));
    for (auto& v : out)
        v = distribution(generator);
    return out;
}

inline double rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(to - from));
}

// Steady-state gain in dB of a mono-prepared stage for a sine: one second is run from a reset, the
// first half to settle and the second half measured.
inline double gainDb(ornik::AudioEffectProcessor& stage, double frequencyHz, double sampleRate)
{
    const int frames = int(sampleRate);
    Channels audio {sine(frequencyHz, sampleRate, frames)};
    const std::vector<float> input = audio.front();
    stage.reset();
    run(stage, audio);
    const size_t half = size_t(frames / 2);
    return 20.0 * std::log10(rms(audio.front(), half, size_t(frames)) / rms(input, half, size_t(frames)));
}

// The frequency between lo and hi where the gain crosses `levelDb`, by bisection; `rising` says
// whether the gain grows from lo towards hi.
template <typename Gain>
double crossing(Gain gain, double lo, double hi, double levelDb, bool rising)
{
    for (int i = 0; i < 30; ++i) {
        const double mid = std::sqrt(lo * hi);
        const bool above = gain(mid) > levelDb;
        if (above == rising)
            hi = mid;
        else
            lo = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace StageHarness
