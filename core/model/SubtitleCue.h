#pragma once

#include "model/TimeUs.h"

#include <QList>
#include <QString>

namespace ornik {

// One timed text of a subtitle clip; times relative to the clip's timeline start. Active while
// startUs <= t < endUs; a cue with endUs <= startUs is never active.
struct SubtitleCue
{
    TimeUs startUs = 0;
    TimeUs endUs = 0;
    QString text; // may contain line feeds

    bool operator==(const SubtitleCue&) const = default;
};

// The first cue in list order active at t, or null. The pointer stays valid while the list is unchanged.
const SubtitleCue* activeSubtitleCueAt(const QList<SubtitleCue>& cues, TimeUs t);
// Index of that cue, -1 when there is none.
int subtitleCueIndexAt(const QList<SubtitleCue>& cues, TimeUs t);
// "Subtitles" for no cues, else "Subtitles (N)".
QString subtitleClipName(const QList<SubtitleCue>& cues);
// Sorts by start, ties by end; cues equal in both keep their order, so a save and load moves none.
void sortSubtitleCues(QList<SubtitleCue>& cues);
// Index of the word being spoken at t in a cue of that text and span (words timed by length), or -1.
int activeWordIndexAt(const QString& text, TimeUs startUs, TimeUs endUs, TimeUs t);
// The same words re-flowed into cues of at most maxLines lines of maxCharsPerLine UTF-16 units; a new
// cue also starts where a word starts more than 3 s after the previous one. Result sorted.
QList<SubtitleCue> packSubtitleCues(const QList<SubtitleCue>& cues, int maxCharsPerLine, int maxLines);

} // namespace ornik
