#pragma once

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// The ranges that numbers entering the project from the interface are kept within: a clip's own
// animatable properties and the fields of its mask and shape style. Effect and transition parameters take theirs from
// their catalog entries.
namespace ornik {

// Both ends included; min <= max.
struct ValueRange
{
    double min = 0.0;
    double max = 0.0;

    // A finite value brought into the range.
    double clamp(double value) const { return std::clamp(value, min, max); }
};

// Farthest a canvas position or size may reach, in project pixels: far off any canvas, still exact.
inline constexpr double kMaxCanvasPixels = 1e6;
// Largest clip volume, a linear gain (2 = +6 dB).
inline constexpr double kMaxClipVolume = 2.0;
// Largest clip rotation either way, in degrees (a thousand turns).
inline constexpr double kMaxRotationDegrees = 360000.0;

// The range of a clip property name (x, y, width, height, rotation, opacity, volume and the aliases posX,
// posY, scale): positions within +-kMaxCanvasPixels, sizes from 1 pixel, opacity 0 to 1, volume 0 to
// kMaxClipVolume. Nothing for any other name (effect parameters included).
std::optional<ValueRange> clipPropertyRange(const QString& name);

// The range of a numeric field of a mask map ("x", "y", "w", "h" as fractions of the frame, "rotation" in
// degrees, "feather" in pixels); the freeform points lie within the frame, [0, 1] on both axes.
std::optional<ValueRange> maskFieldRange(const QString& key);
inline constexpr ValueRange kMaskPointRange{0.0, 1.0};

// The range of a numeric field of a shape style, as the shape inspector offers it ("gradientAngle" and
// "strokeWidth" … "tailSize"; "points" a whole number of tips); nothing for any other key.
std::optional<ValueRange> shapeFieldRange(const QString& key);

// A parameter value as the float a processor or shader takes: one beyond float's range (a file's 1e308,
// a text "inf") is the largest float of its sign, and one that is no number (a text "nan") is 0.
inline float finiteFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    const double largest = std::numeric_limits<float>::max();
    return float(std::clamp(value, -largest, largest));
}

} // namespace ornik
