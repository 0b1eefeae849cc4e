#pragma once

#include "model/SubtitleCue.h"

#include <QList>
#include <QString>

namespace ornik {

// What one transcription gives back. The caller checks `cancelled` first, then `ok`, else shows `error`.
struct TranscriptionResult
{
    QList<SubtitleCue> cues; // microseconds from the first sample
    bool cancelled = false; // the progress callback asked to stop; `cues` holds what was made so far
    bool ok = false; // every window was decoded (also for an empty input)
    QString error; // why nothing was transcribed ("" when cancelled)
};

} // namespace ornik
