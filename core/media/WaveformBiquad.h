#pragma once

namespace ornik {

// One second-order filter section of the speech-band envelope in MediaWaveform (a private helper of
// that class, visible here so that its design can be tested).
namespace waveform {

struct Biquad
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    // One direct form I step.
    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Cookbook low-pass or high-pass section at `frequency` Hz (at most 0.45 * sampleRate, at least 1),
// normalised by a0, with its state at 0.
Biquad makeBiquad(double frequency, double sampleRate, double q, bool highPass);

} // namespace waveform

} // namespace ornik
