#pragma once

#include "model/Clip.h"
#include "model/Enums.h"
#include "model/TimeUs.h"

#include <QString>

namespace ornik {

// Lengths of the clips the program makes itself (titles, shapes, stickers, emoji; empty subtitles).
inline constexpr TimeUs kGeneratedClipDurationUs = 5 * kUsPerSecond;
inline constexpr TimeUs kSubtitleClipDurationUs = 30 * kUsPerSecond;

// A default clip of `type` with a new id, `durationUs` long, showing the source range [0, durationUs).
// The start is left at 0 for the caller to place.
Clip newClipOfType(ClipType type, TimeUs durationUs);

// The name of a text clip: its first 32 code points, so a surrogate pair is never cut in half.
QString textClipName(const QString& content);

} // namespace ornik
