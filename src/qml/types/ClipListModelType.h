#pragma once

#include "models/ClipListModel.h"

#include <QtQml/qqml.h>

// The controller's clip list model (EditorState.clipListModel).
struct ClipListModelType
{
    Q_GADGET
    QML_FOREIGN(ClipListModel)
    QML_NAMED_ELEMENT(ClipListModel)
    QML_UNCREATABLE("The clip list model belongs to the controller")
};
