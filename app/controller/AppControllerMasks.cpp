/*
 * Converts masks to and from variant maps and replaces a mask from such a map. Reading starts from
 * a default mask, limits each number to its range and refuses the whole map if one is not finite.
 * The map form leaves out the matte path and offset, so replaceMaskFromMap carries these over
 * itself.
 */
#include "controller/AppControllerStylesInternal.h"

#include "controller/StylePatchRead.h"

#include "model/ValueRange.h"

#include <QVariantList>

#include <cmath>
#include <utility>

namespace ornik {

std::optional<Mask> maskFromMap(const QVariantMap& map)
{
    Mask mask;
    mask.shape = maskShapeFromString(map.value(QStringLiteral("shape")).toString());
    // Each name must have a range in maskFieldRange, whose result is dereferenced unchecked below.
    const std::pair<const char*, double*> fields[] = {{"x", &mask.x}, {"y", &mask.y}, {"w", &mask.w},
                                                      {"h", &mask.h}, {"rotation", &mask.rotation},
                                                      {"feather", &mask.feather}};
    for (const auto& [key, field] : fields) {
        const auto it = map.constFind(QLatin1String(key));
        // An absent field keeps the default of a new mask, not the value of a mask being replaced.
        if (it == map.cend())
            continue;
        const double value = it->toDouble();
        // Tested before clamping, since clamping could turn an infinite value into an ordinary
        // bound.
        if (!std::isfinite(value))
            return std::nullopt;
        *field = maskFieldRange(QLatin1String(key))->clamp(value);
    }
    stylepatch::boolean(map, "invert", mask.invert);
    const QVariantList points = map.value(QStringLiteral("points")).toList();
    for (const QVariant& entry : points) {
        const QVariantList xy = entry.toList();
        // An entry with fewer than two numbers is skipped; numbers after the second are ignored.
        if (xy.size() < 2)
            continue;
        const double x = xy.at(0).toDouble();
        const double y = xy.at(1).toDouble();
        if (!std::isfinite(x) || !std::isfinite(y))
            return std::nullopt;
        mask.points.append(QPointF(kMaskPointRange.clamp(x), kMaskPointRange.clamp(y)));
    }
    return mask;
}

QVariantMap maskToMap(const Mask& mask)
{
    QVariantList points;
    points.reserve(mask.points.size());
    for (const QPointF& point : mask.points)
        points.append(QVariant(QVariantList{point.x(), point.y()}));
    return {
        {QStringLiteral("shape"), maskShapeToString(mask.shape)},
        {QStringLiteral("x"), mask.x},
        {QStringLiteral("y"), mask.y},
        {QStringLiteral("w"), mask.w},
        {QStringLiteral("h"), mask.h},
        {QStringLiteral("rotation"), mask.rotation},
        {QStringLiteral("feather"), mask.feather},
        {QStringLiteral("invert"), mask.invert},
        {QStringLiteral("points"), points},
    };
}

bool replaceMaskFromMap(Mask& mask, const QVariantMap& map)
{
    std::optional<Mask> next = maskFromMap(map);
    // On refusal the mask stays exactly as it was.
    if (!next)
        return false;
    // Only a new shape of Matte keeps the old matte; any other shape drops it.
    if (next->shape == MaskShape::Matte) {
        next->mattePath = mask.mattePath;
        next->matteSrcOffsetUs = mask.matteSrcOffsetUs;
    }
    mask = *next;
    return true;
}

} // namespace ornik
