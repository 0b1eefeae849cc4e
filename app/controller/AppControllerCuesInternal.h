#pragma once

// Rules that the subtitle commands share (cue edits, SRT import into a new or an existing clip);
// declared here so that tests reach them.

#include "model/SubtitleCue.h"
#include "model/TimeUs.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <optional>

namespace ornik {

// Cues of maps {start, end (seconds), text} from QML: times truncated toward zero to microseconds, a
// missing key read as 0 or "", then sorted by start, ties by end. Nothing when a time is NaN or
// infinite, a start is negative, an end lies before its start or after kMaxTimelineUs; nothing is clamped.
std::optional<QList<SubtitleCue>> subtitleCuesFromMap(const QVariantList& cues);

// The cues of the SRT file at the local `url` and the length a clip needs for them: the last cue end,
// at least 100 ms. False with the message to show when there is no path or the file does not parse.
bool readSubtitleFileCues(const QUrl& url, QList<SubtitleCue>* cues, TimeUs* clipDurationUs, QString* message);

} // namespace ornik
