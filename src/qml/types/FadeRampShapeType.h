#pragma once

#include "timeline/FadeRampShape.h"

#include <QtQml/qqml.h>

// The darkened ramp of a clip's fade.
struct FadeRampShapeType
{
    Q_GADGET
    QML_FOREIGN(FadeRampShape)
    QML_NAMED_ELEMENT(FadeRampShape)
};
