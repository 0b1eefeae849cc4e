#pragma once

#include "timeline/HatchLines.h"

#include <QtQml/qqml.h>

// The hatching of a transition region.
struct HatchLinesType
{
    Q_GADGET
    QML_FOREIGN(HatchLines)
    QML_NAMED_ELEMENT(HatchLines)
};
