#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace ornik::audiofx {

// Whether two floats are equal within rounding: their difference is below the smallest normal float
// or at most one float epsilon relative to the larger magnitude. Infinities and NaNs compare
// exactly. Parameter setters use it to leave a running ramp alone when a value comes back unchanged.
inline bool approximatelyEqual(float a, float b)
{
    if (!(std::isfinite(a) && std::isfinite(b)))
        return a == b;
    const float difference = std::abs(a - b);
    return difference < std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max(std::abs(a), std::abs(b));
}

} // namespace ornik::audiofx
