#pragma once

#include <QList>

// Interleaved stereo test signals and the measures the audio tests judge them by.
namespace AudioSignal {

// `frames` stereo frames of a sine (both channels alike), starting at phase 0.
QList<float> sine(int frames, int sampleRate, double hz, float amplitude);

// Frequency of the left channel from its rising zero crossings within frames [from, from + count),
// interpolated between samples; 0 when there are fewer than two crossings.
double zeroCrossingHz(const float* interleaved, int from, int count, int sampleRate);

// Largest sample-to-sample step of either channel within frames [from, from + count).
float maxStep(const float* interleaved, int from, int count);

// Frames within [from, from + count) whose left or right sample has a magnitude above `threshold`.
int nonSilentFrames(const float* interleaved, int from, int count, float threshold = 1e-4f);

// Longest run of consecutive frames within [from, from + count) whose samples are all at or below
// `threshold` in magnitude.
int longestSilentRun(const float* interleaved, int from, int count, float threshold = 1e-4f);

// Last frame within [from, from + count) with a sample above `threshold` in magnitude; from - 1 when none.
int lastSoundingFrame(const float* interleaved, int from, int count, float threshold = 1e-4f);

} // namespace AudioSignal
