#pragma once

#include "model/Project.h"
#include "model/TimeUs.h"

#include <vector>

// The timeline's mixed sound for the analysis jobs, made by a mixer of the caller's own.

// Frames of `durUs` at `sampleRate`: (durUs / 10^6) x sampleRate in floating point, truncated toward
// zero; 0 when not positive, at most what an interleaved stereo buffer indexed by int can hold.
int mixdownFrameCount(ornik::TimeUs durUs, int sampleRate);

// `frames` interleaved stereo frames of the mix of `project` from `startUs` at `sampleRate` (2 x frames
// floats, silence where nothing sounds); empty for frames < 1. Blocks on the reader pool: meant for a
// pool thread, on a project copy nobody changes during the call.
std::vector<float> mixdownStereo(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate);
