#pragma once

#include "preview/PreviewItem.h"

#include <QtQml/qqml.h>

// The element that shows a preview frame's texture.
struct PreviewItemType
{
    Q_GADGET
    QML_FOREIGN(PreviewItem)
    QML_NAMED_ELEMENT(PreviewItem)
};
