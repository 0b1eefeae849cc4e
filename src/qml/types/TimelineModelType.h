/*
 * Makes TimelineModel a named type that QML can refer to but not instantiate.
 */
#pragma once

#include "models/TimelineModel.h"

#include <QtQml/qqml.h>

// The controller's timeline model (EditorState.timelineModel).
struct TimelineModelType
{
    Q_GADGET
    QML_FOREIGN(TimelineModel)
    QML_NAMED_ELEMENT(TimelineModel)
    QML_UNCREATABLE("The timeline model belongs to the controller")
};
