#pragma once

#include "model/SubtitleCue.h"

#include <QList>
#include <QString>

// SubRip (SRT) text: cue times pass through in whatever time base the caller uses.
namespace ornik {

// Parses SRT text. On success replaces *out with the cues, sorted; on failure leaves it unchanged and
// stores the error text in *error (when given). One bad block fails the whole text. A cue begins at each
// timing line (with the index line before it), also without a blank line before it.
bool parseSrt(const QString& text, QList<SubtitleCue>* out, QString* error);
// The SRT text of the cues, sorted and numbered from 1. Empty lines inside a cue's text are left out,
// so the text reads back as one block.
QString writeSrt(const QList<SubtitleCue>& cues);
// Reads a file as UTF-16 or UTF-32 when its byte order mark says so, else as UTF-8 (Latin-1 when it is
// not valid UTF-8), and parses it.
bool parseSrtFile(const QString& path, QList<SubtitleCue>* out, QString* error);
// Writes the SRT text through a temporary file; an existing file stays as it was when writing fails.
bool writeSrtFile(const QString& path, const QList<SubtitleCue>& cues, QString* error);

} // namespace ornik
