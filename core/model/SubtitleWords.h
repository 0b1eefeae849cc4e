#pragma once

#include "model/SubtitleCue.h"

// Word timing of cues, private to the model.
namespace ornik {

// One word of a cue: the run of non-blanks with the whitespace before it, and its share of the cue's span.
struct TimedWord
{
    TimeUs startUs = 0;
    TimeUs endUs = 0;
    QString text;
};

// The cue's words in order, timed in proportion to their length without gaps; the first starts at the
// cue's start and the last ends at its end. Thread-safe.
QList<TimedWord> wordsFromCue(const SubtitleCue& cue);

} // namespace ornik
