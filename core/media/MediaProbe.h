#pragma once

#include "media/MediaInfo.h"

#include <QString>

namespace ornik {

// Reads a media file's container and stream facts with FFmpeg's demuxer layer; no decoder is opened.
// Stateless; safe to call from any thread.
class MediaProbe
{
public:
    // Never throws: a failure is `ok` false with `errorText` set and no streams.
    static MediaInfo probe(const QString& path);

    // Clockwise degrees 0..359 from a display matrix angle in counter-clockwise degrees
    // (av_display_rotation_get); NaN gives 0.
    static int rotationDegreesFromDisplayAngle(double counterClockwiseDegrees);
};

} // namespace ornik
