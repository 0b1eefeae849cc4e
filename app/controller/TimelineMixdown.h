#pragma once

#include "model/Project.h"
#include "model/TimeUs.h"

#include <functional>
#include <vector>

// The timeline's mixed sound for the analysis jobs, made by a mixer of the caller's own.

// Frames of `durUs` at `sampleRate`: (durUs / 10^6) x sampleRate in floating point, truncated toward
// zero; 0 when not positive, at most what an interleaved stereo buffer indexed by int can hold.
int mixdownFrameCount(ornik::TimeUs durUs, int sampleRate);

// `frames` interleaved stereo frames of the mix of `project` from `startUs` at `sampleRate` (2 x frames
// floats, silence where nothing sounds); empty for frames < 1. Blocks on the reader pool: meant for a
// pool thread, on a project copy nobody changes during the call.
std::vector<float> mixdownStereo(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate);

// The part of [startUs, startUs + durUs) that lies before the end of the timeline's last clip, as a
// duration: 0 when the range starts at or after it.
ornik::TimeUs audibleRangeUs(const ornik::Project& project, ornik::TimeUs startUs, ornik::TimeUs durUs);

// The part of [startUs, startUs + durUs) that can sound: from time 0 on, up to the end of the timeline's
// last clip; durationUs 0 when nothing of the range is left.
struct AudibleSpan
{
    ornik::TimeUs startUs = 0;
    ornik::TimeUs durationUs = 0;
};
AudibleSpan audibleSpan(const ornik::Project& project, ornik::TimeUs startUs, ornik::TimeUs durUs);

// The mix of `frames` frames from `startUs` at `sampleRate` as interleaved stereo, handed to `sink`
// block after block in time order (a block of at most 8,192 frames, 2 x count values, valid during the
// call). Holds one block at a time. Same thread rules as mixdownStereo.
void mixdownStereoBlocks(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate,
                         const std::function<void(const float* stereo, int count)>& sink);

// The mix of `frames` frames from `startUs` at `sampleRate`, folded to mono ((left + right) / 2) and
// handed to `sink` block after block in time order (a block of at most 8,192 frames, valid during the
// call). Holds one block at a time, so memory does not grow with the range. Same thread rules as
// mixdownStereo.
void mixdownMonoBlocks(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate,
                       const std::function<void(const float* mono, int count)>& sink);
