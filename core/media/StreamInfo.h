#pragma once

#include "model/TimeUs.h"

#include <QString>
#include <QtGlobal>

namespace ornik {

// Facts about one stream of a probed file. Fields that do not apply to the stream's kind keep their
// defaults.
struct StreamInfo
{
    enum class Kind : qint32 { Video = 0, Audio = 1, Subtitle = 2, Other = 3 };

    Kind kind = Kind::Other;          // data, attachment and unknown streams are Other
    QString codecName;                // FFmpeg's short codec name; "unknown" without a codec descriptor
    ornik::TimeUs durationUs = 0;     // the stream's, else the container's, else 0
    int width = 0;                    // coded size in pixels (video)
    int height = 0;
    // Width the picture is shown at: the coded width stretched by the sample aspect ratio; the coded
    // width when pixels are square or their shape is unknown or implausible (video).
    int displayWidth = 0;
    double fps = 0.0;                 // average frame rate; 0 when unknown (video)
    // The rate of the most common step between the times of the first frames; a variable-rate
    // recording with still stretches averages far below it. 0 when unknown (video, not cover pictures).
    double usualFps = 0.0;
    int rotationDegrees = 0;          // clockwise display rotation, 0..359 (video)
    bool attachedPicture = false;     // a cover picture carried in the file (video)
    int sampleRate = 0;               // samples per second (audio)
    int channels = 0;                 // channel count of the channel layout (audio)
};

} // namespace ornik
