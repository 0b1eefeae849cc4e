#pragma once

#include "model/Enums.h"
#include "model/TimeUs.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace ornik {

// Cut-out shape of a clip's picture. Positions and sizes are fractions of the clip's frame.
struct Mask
{
    MaskShape shape = MaskShape::None;
    double x = 0.5; // centre
    double y = 0.5;
    double w = 0.6;
    double h = 0.6;
    double rotation = 0.0; // degrees about the centre
    double feather = 0.0;
    bool invert = false;
    QList<QPointF> points; // freeform polygon corners, in drawing order
    QString mattePath;     // matte video of a matte mask
    TimeUs matteSrcOffsetUs = 0; // source time of the matte's time 0

    bool operator==(const Mask&) const = default;
};

} // namespace ornik
