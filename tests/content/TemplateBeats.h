#pragma once

#include "media/AudioOnsets.h"

// The beat analysis the shipped templates are applied with: beats every half second over [0, 10 s),
// four to a bar, an onset between each two beats.
inline ornik::AudioBeatAnalysis templateBeats()
{
    ornik::AudioBeatAnalysis result;
    for (int n = 0; n < 20; ++n) {
        result.beats.append(n * 0.5);
        result.onsets.append(ornik::AudioOnset { n * 0.5 + 0.25, 1.0f });
    }
    result.beatsPerBar = 4;
    result.firstDownbeat = 0;
    result.bpm = 120.0;
    return result;
}
