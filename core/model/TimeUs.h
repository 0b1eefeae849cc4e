#pragma once

#include <cstdint>

namespace ornik {

// Signed count of microseconds; every time in the project and in the engines uses it.
using TimeUs = std::int64_t;

inline constexpr TimeUs kUsPerSecond = 1000000;

// Latest time a timeline, a cue or a subtitle file may hold: 999:59:59.999, the largest time an SRT
// line can write. Readers and commands keep every time within +-this bound.
inline constexpr TimeUs kMaxTimelineUs = ((999LL * 3600 + 59 * 60 + 59) * 1000 + 999) * 1000;

} // namespace ornik
