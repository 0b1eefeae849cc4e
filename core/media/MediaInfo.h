#pragma once

#include "media/StreamInfo.h"
#include "model/TimeUs.h"

#include <QList>
#include <QString>

namespace ornik {

// What probing found in one media file: the container and every stream in container order.
struct MediaInfo
{
    bool ok = false;              // the file was opened and its stream information read
    QString errorText;            // FFmpeg's description of the error that stopped the probe; empty when ok
    QString path;                 // exactly as passed to the probe
    ornik::TimeUs durationUs = 0; // the container's duration; 0 when unknown
    QList<StreamInfo> streams;    // filled only when ok
};

} // namespace ornik
