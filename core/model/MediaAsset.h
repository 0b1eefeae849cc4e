#pragma once

#include "model/Enums.h"
#include "model/TimeUs.h"

#include <QString>

namespace ornik {

// One imported media file, filled in by the import, probe and thumbnail jobs.
struct MediaAsset
{
    QString id;
    QString path; // absolute
    QString name;
    MediaKind kind = MediaKind::Other;
    TimeUs durationUs = 0;
    int width = 0;
    int height = 0;
    double fps = 0.0;
    int rotationDegrees = 0;
    int sampleRate = 0; // 0 when not known
    int channels = 0;   // 0 when not known
    QString codecName;
    bool hasAudio = false;
    bool hasAudioKnown = false; // while false, hasAudio means nothing
    QString duration;           // display text of the length
    QString thumbnailPath;
    QString filmstripPath;

    bool operator==(const MediaAsset&) const = default;
};

} // namespace ornik
