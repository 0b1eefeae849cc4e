#pragma once

#include <algorithm>
#include <cmath>

namespace ornik::audiofx {

// Delay-line capacity for a stage whose longest delay is `factor` seconds: at least 64 samples.
inline int maximumDelaySamples(double factor, double sampleRate)
{
    return std::max(64, int(std::trunc(factor * sampleRate)) + 4);
}

// Samples per millisecond of the rate, as the delay stages use it.
inline float samplesPerMs(double sampleRate)
{
    return float(sampleRate / 1000.0);
}

// A delay in milliseconds as samples, at least 1.
inline float delaySamplesFromMs(float ms, double sampleRate)
{
    return std::max(1.0f, samplesPerMs(sampleRate) * ms);
}

} // namespace ornik::audiofx
