/*
 * Snaps a time to the frame grid by rounding to a frame number and back.
 */
#include "model/FrameGrid.h"

#include <algorithm>
#include <cmath>

namespace ornik {

TimeUs nearestFrameTimeUs(TimeUs t, int fps)
{
    const double rate = double(std::max(1, fps));
    // At 30 fps, 50,000 us is frame 1.5, rounded to 2, which lies at 66,667 us.
    const double frame = std::round(double(t) * rate / double(kUsPerSecond));
    const double us = std::round(frame * double(kUsPerSecond) / rate);
    // 2^63: the first double past the 64-bit range.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(us < kLimit && us >= -kLimit))
        return t;
    return TimeUs(us);
}

} // namespace ornik
