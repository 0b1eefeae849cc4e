/*
 * Looks up the numeric range of a property or field by its exact, case-sensitive name. The lookups
 * are separate because a name can mean different units: "x" is in pixels for a clip but a fraction
 * for a mask. A result without a value means the name is not listed, so callers must test it
 * before clamping.
 */
#include "model/ValueRange.h"

#include <utility>

namespace ornik {

std::optional<ValueRange> clipPropertyRange(const QString& name)
{
    if (name == QLatin1String("x") || name == QLatin1String("posX") || name == QLatin1String("y")
        || name == QLatin1String("posY"))
        return ValueRange{-kMaxCanvasPixels, kMaxCanvasPixels};
    // "scale" is bounded as a size in pixels, not as a factor.
    if (name == QLatin1String("width") || name == QLatin1String("scale") || name == QLatin1String("height"))
        return ValueRange{1.0, kMaxCanvasPixels};
    if (name == QLatin1String("rotation"))
        return ValueRange{-kMaxRotationDegrees, kMaxRotationDegrees};
    if (name == QLatin1String("opacity"))
        return ValueRange{0.0, 1.0};
    if (name == QLatin1String("volume"))
        return ValueRange{0.0, kMaxClipVolume};
    return std::nullopt;
}

std::optional<ValueRange> maskFieldRange(const QString& key)
{
    // Each field is bounded on its own: x 0.8 with w 0.5 passes, though they add up to 1.3.
    if (key == QLatin1String("x") || key == QLatin1String("y") || key == QLatin1String("w")
        || key == QLatin1String("h"))
        return ValueRange{0.0, 1.0};
    if (key == QLatin1String("rotation"))
        return ValueRange{-360.0, 360.0};
    if (key == QLatin1String("feather"))
        return ValueRange{0.0, 64.0};
    return std::nullopt;
}

std::optional<ValueRange> shapeFieldRange(const QString& key)
{
    // Built once, on the first call. The ranges only bound and never round: 4.5 "points" stays 4.5
    // after a clamp.
    static const std::pair<QLatin1StringView, ValueRange> ranges[] = {
        {QLatin1StringView("gradientAngle"), {-360.0, 360.0}}, {QLatin1StringView("strokeWidth"), {0.0, 200.0}},
        {QLatin1StringView("cornerRadius"), {0.0, 2000.0}},    {QLatin1StringView("points"), {3.0, 60.0}},
        {QLatin1StringView("innerRatio"), {0.05, 0.95}},       {QLatin1StringView("headSize"), {0.05, 0.9}},
        {QLatin1StringView("thickness"), {0.05, 1.0}},         {QLatin1StringView("tailX"), {0.08, 0.92}},
        {QLatin1StringView("tailSize"), {0.05, 0.5}}};
    for (const auto& [name, range] : ranges) {
        if (key == name)
            return range;
    }
    return std::nullopt;
}

} // namespace ornik
