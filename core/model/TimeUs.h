#pragma once

#include <cstdint>

namespace ornik {

// Signed count of microseconds; every time in the project and in the engines uses it.
using TimeUs = std::int64_t;

inline constexpr TimeUs kUsPerSecond = 1000000;

} // namespace ornik
