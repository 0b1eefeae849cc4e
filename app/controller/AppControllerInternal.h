#pragma once

// Rules of the edit path that the controller keeps to itself; declared here so that tests reach them.

#include "model/Project.h"
#include "model/TimelineTransitions.h"
#include "model/TimeUs.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ornik {

// Seconds from QML to microseconds, truncated toward zero; nothing for NaN, infinities and values
// outside the 64-bit range. Commands refuse such a time through AppController::commandTimeUs.
std::optional<TimeUs> secondsToUs(double seconds);
// The message of a command refused for such a time.
QString invalidTimeText();
// The message of a command refused for a number that is none (NaN, an infinity) or a parameter key
// that its effect or transition does not declare.
QString invalidValueText();

// SHA-1 over mute flags, the timing of audio-bearing clips and their volume keys, on video and audio
// tracks; the digest of no bytes without such tracks.
QByteArray audioLayoutFingerprint(const Project& project);

} // namespace ornik
