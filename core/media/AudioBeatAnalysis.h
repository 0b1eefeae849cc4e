#pragma once

#include "media/AudioOnset.h"

#include <QList>

namespace ornik {

// Result of AudioOnsets::analyze. A default-constructed value is the empty result.
struct AudioBeatAnalysis
{
    QList<AudioOnset> onsets; // in increasing time
    QList<double> beats;      // beat times in seconds, increasing, one beat period apart
    int beatsPerBar = 4;      // always 4
    int firstDownbeat = 0;    // index into `beats` of the first beat that starts a bar, 0..3
    double bpm = 0.0;         // 0 when no tempo was found
    double confidence = 0.0;  // 0 when no tempo was found, else 0.25..1

    bool operator==(const AudioBeatAnalysis&) const = default;
};

} // namespace ornik
