#pragma once

#include <QString>

namespace ornik {

// Settings of one export. The container is not among them: it follows from the output file name.
struct ExportSettings
{
    int targetHeight = 0;                    // output height in pixels; 0 or less: the project height
    QString videoCodecId = QStringLiteral("h264"); // id of a kVideoCodecs row
    QString rateControl = QStringLiteral("crf");   // "crf" or "bitrate"
    int crf = 23;                            // constant rate factor, for codecs that support it
    int videoBitrateKbps = 12000;
    QString videoPreset = QStringLiteral("medium"); // encoder speed preset; empty: the codec's default
    QString audioCodecId = QStringLiteral("aac");   // id of a kAudioCodecs row
    int audioBitrateKbps = 192;

    bool operator==(const ExportSettings&) const = default;
};

} // namespace ornik
