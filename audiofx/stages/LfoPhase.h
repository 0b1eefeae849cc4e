#pragma once

#include <algorithm>
#include <cmath>

namespace ornik::audiofx {

// Phase of a low-frequency sine oscillator, in cycles within [0, 1); 0 after `reset`.
class LfoPhase
{
public:
    void reset() { phase = 0.0; }
    // The phase `frame` frames after a reset at this rate (frame may be negative).
    void seekTo(long long frame, double rateHz, double sampleRate)
    {
        const double cycles = double(frame) * (rateHz / sampleRate);
        phase = cycles - std::floor(cycles);
        if (!(phase >= 0.0 && phase < 1.0))
            phase = 0.0;
    }

    // Adds rate / sampleRate cycles and keeps the fraction.
    void advance(double rateHz, double sampleRate)
    {
        phase += rateHz / sampleRate;
        if (phase >= 1.0)
            phase -= std::floor(phase);
    }

    // sin(2 pi (phase + offset)), offset in cycles; one double-precision sine.
    float sine(double offset) const { return float(std::sin(2.0 * M_PI * (phase + offset))); }
    // The sine mapped to [0, 1].
    float unipolar(double offset) const { return (sine(offset) + 1.0f) * 0.5f; }

    double cycles() const { return phase; }

    // Frames from the start of the cycle that `frame` lies in, at this rate: how far an oscillator
    // started at a cycle's start runs to reach the phase of `frame`. At most `limit`.
    static long long framesIntoCycle(long long frame, double rateHz, double sampleRate, long long limit)
    {
        if (!(rateHz > 0.0) || !(sampleRate > 0.0))
            return 0;
        const double cycles = double(frame) * (rateHz / sampleRate);
        const double into = (cycles - std::floor(cycles)) * (sampleRate / rateHz);
        if (!(into >= 0.0))
            return 0;
        return std::min<long long>(std::llround(into), limit);
    }

private:
    double phase = 0.0;
};

} // namespace ornik::audiofx
