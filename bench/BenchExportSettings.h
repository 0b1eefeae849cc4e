#pragma once

// The export settings every export benchmark uses, and sets its references to: H.264 "medium" crf 23 with
// AAC at 192 kbit/s.
#include "render/Exporter.h"

namespace BenchExport {

inline ornik::ExportSettings settings()
{
    ornik::ExportSettings settings = ornik::Exporter::defaultSettings();
    settings.videoCodecId = QStringLiteral("h264");
    settings.videoPreset = QStringLiteral("medium");
    settings.crf = 23;
    settings.audioCodecId = QStringLiteral("aac");
    settings.audioBitrateKbps = 192;
    return settings;
}

} // namespace BenchExport
