#pragma once

#include "timeline/ClipShown.h"

#include <QtQml/qqml.h>

// What a clip item draws of a clip: the clipData of a track clip model's rows.
struct ClipShownType
{
    Q_GADGET
    QML_FOREIGN(ClipShown)
    QML_VALUE_TYPE(clipShown)
};
