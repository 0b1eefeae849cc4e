#include "model/ValueRange.h"

namespace ornik {

std::optional<ValueRange> clipPropertyRange(const QString& name)
{
    if (name == QLatin1String("x") || name == QLatin1String("posX") || name == QLatin1String("y")
        || name == QLatin1String("posY"))
        return ValueRange{-kMaxCanvasPixels, kMaxCanvasPixels};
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
    if (key == QLatin1String("x") || key == QLatin1String("y") || key == QLatin1String("w")
        || key == QLatin1String("h"))
        return ValueRange{0.0, 1.0};
    if (key == QLatin1String("rotation"))
        return ValueRange{-360.0, 360.0};
    if (key == QLatin1String("feather"))
        return ValueRange{0.0, 64.0};
    return std::nullopt;
}

} // namespace ornik
