/*
 * Generates a stereo sine and measures ranges of frames by plain scans. Frame i has its left
 * sample at 2 * i and its right at 2 * i + 1; frame numbers count from the start of the buffer,
 * not from `from`.
 */
#include "AudioSignal.h"

#include <algorithm>
#include <cmath>

namespace AudioSignal {

namespace {
bool sounding(const float* interleaved, int frame, float threshold)
{
    return std::fabs(interleaved[2 * frame]) > threshold || std::fabs(interleaved[2 * frame + 1]) > threshold;
}
} // namespace

QList<float> sine(int frames, int sampleRate, double hz, float amplitude)
{
    // Widened before doubling, so a large frame count doesn't overflow int.
    QList<float> out(2 * qsizetype(frames));
    for (int i = 0; i < frames; ++i) {
        const float v = amplitude * float(std::sin(2.0 * M_PI * hz * i / sampleRate));
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }
    return out;
}

double zeroCrossingHz(const float* interleaved, int from, int count, int sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (int i = from + 1; i < from + count; ++i) {
        const float a = interleaved[2 * (i - 1)];
        const float b = interleaved[2 * i];
        // The uneven comparisons count a sample of exactly zero once: -1, 0, 1 crosses at the
        // first step only.
        if (a < 0.0f && b >= 0.0f) {
            // With a = -0.25 at frame 10 and b = 0.75 at frame 11, this is 10.25.
            const double at = (i - 1) + double(-a) / double(b - a);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // n crossings span n - 1 periods: 5 crossings over 400 frames at 44100 Hz give 441 Hz.
    return (crossings - 1) * double(sampleRate) / (last - first);
}

float maxStep(const float* interleaved, int from, int count)
{
    float step = 0.0f;
    // Starts one frame in, so the step into `from` from the frame before it isn't measured.
    for (int i = from + 1; i < from + count; ++i)
        for (int c = 0; c < 2; ++c)
            step = std::max(step, std::fabs(interleaved[2 * i + c] - interleaved[2 * (i - 1) + c]));
    return step;
}

int nonSilentFrames(const float* interleaved, int from, int count, float threshold)
{
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n += sounding(interleaved, i, threshold) ? 1 : 0;
    return n;
}

int longestSilentRun(const float* interleaved, int from, int count, float threshold)
{
    int longest = 0;
    int run = 0;
    for (int i = from; i < from + count; ++i) {
        run = sounding(interleaved, i, threshold) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

int lastSoundingFrame(const float* interleaved, int from, int count, float threshold)
{
    for (int i = from + count - 1; i >= from; --i)
        if (sounding(interleaved, i, threshold))
            return i;
    return from - 1;
}

} // namespace AudioSignal
