#pragma once

#include <QString>

// Text tests and labels of the speech engine's decoding.
namespace ornik::WhisperText {

// "m:ss" of `seconds` rounded to whole seconds (half away from zero); negative times read as 0.
QString formatClock(double seconds);

// UTF-8 length of `text` over the size of its zlib stream at level 9 (at least 1); 0 for "".
double compressionRatio(const QString& text);

// True for text that is empty once trimmed, compresses by more than 2.4, or has at least 8 words of
// which one (exact match) makes up at least half and occurs at least 6 times.
bool isDegenerateTranscript(const QString& text);

} // namespace ornik::WhisperText
