#pragma once

#include "media/MediaInfo.h"

#include <QString>

namespace ornik {

class JobToken;

// Reads a media file's container and stream facts with FFmpeg's demuxer layer; no decoder is opened.
// Stateless; safe to call from any thread.
class MediaProbe
{
public:
    // Never throws: a failure is `ok` false with `errorText` set and no streams. Only a regular file is
    // opened (anything else fails with "not a media file"); a cancel of `cancel` (may be null) or the
    // open's time limit stops the probe (MediaInterrupt).
    static MediaInfo probe(const QString& path, const JobToken* cancel = nullptr);

    // Clockwise degrees 0..359 from a display matrix angle in counter-clockwise degrees
    // (av_display_rotation_get); NaN gives 0.
    static int rotationDegreesFromDisplayAngle(double counterClockwiseDegrees);
};

} // namespace ornik
