#include "controller/AppControllerStylesInternal.h"

#include "controller/StylePatchRead.h"

#include <QVariantList>

namespace ornik {

Mask maskFromMap(const QVariantMap& map)
{
    using namespace stylepatch;
    Mask mask;
    mask.shape = maskShapeFromString(map.value(QStringLiteral("shape")).toString());
    number(map, "x", mask.x);
    number(map, "y", mask.y);
    number(map, "w", mask.w);
    number(map, "h", mask.h);
    number(map, "rotation", mask.rotation);
    number(map, "feather", mask.feather);
    boolean(map, "invert", mask.invert);
    const QVariantList points = map.value(QStringLiteral("points")).toList();
    for (const QVariant& entry : points) {
        const QVariantList xy = entry.toList();
        if (xy.size() >= 2)
            mask.points.append(QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()));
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

void replaceMaskFromMap(Mask& mask, const QVariantMap& map)
{
    Mask next = maskFromMap(map);
    if (next.shape == MaskShape::Matte) {
        next.mattePath = mask.mattePath;
        next.matteSrcOffsetUs = mask.matteSrcOffsetUs;
    }
    mask = next;
}

} // namespace ornik
