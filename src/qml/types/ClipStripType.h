#pragma once

#include "timeline/ClipStrip.h"

#include <QtQml/qqml.h>

// The clips of a track row drawn without clip items.
struct ClipStripType
{
    Q_GADGET
    QML_FOREIGN(ClipStrip)
    QML_NAMED_ELEMENT(ClipStrip)
};
