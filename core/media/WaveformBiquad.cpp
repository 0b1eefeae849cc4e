/*
 * Turns a corner frequency and Q into the coefficients of one filter section.
 */
#include "media/WaveformBiquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ornik {

namespace waveform {

Biquad makeBiquad(double frequency, double sampleRate, double q, bool highPass)
{
    // Keeps the corner below half the sample rate: at 6000 Hz, 3000 becomes 2700.
    double f = std::min(frequency, 0.45 * sampleRate);
    if (f <= 1.0)
        f = 1.0;
    const double w0 = 2.0 * std::numbers::pi * f / sampleRate;
    const double cosW0 = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    Biquad s;
    // In the high-pass b0 + b1 + b2 is 0, so a constant offset is removed.
    if (highPass) {
        s.b0 = (1.0 + cosW0) / 2.0 / a0;
        s.b1 = -(1.0 + cosW0) / a0;
    } else {
        s.b0 = (1.0 - cosW0) / 2.0 / a0;
        s.b1 = (1.0 - cosW0) / a0;
    }
    s.b2 = s.b0;
    s.a1 = -2.0 * cosW0 / a0;
    s.a2 = (1.0 - alpha) / a0;
    return s;
}

} // namespace waveform

} // namespace ornik
