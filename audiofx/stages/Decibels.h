#pragma once

#include <algorithm>
#include <cmath>

namespace ornik::audiofx {

// A linear amplitude in dB with a floor of -100 dB: values below 0.00001 (and NaN) give -100.
inline float linearToDecibels(float value)
{
    if (!(value >= 0.00001f))
        return -100.0f;
    return std::max(-100.0f, 20.0f * std::log10(value));
}

} // namespace ornik::audiofx
