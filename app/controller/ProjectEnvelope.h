#pragma once

#include "model/Project.h"
#include "model/TimeUs.h"

#include <QJsonObject>

// The project document with the controller's own keys: what a bundle and the recovery file hold.
// Reads only `project`, so any thread may build it from a copy of its own.
inline QJsonObject projectEnvelope(const ornik::Project& project, ornik::TimeUs playheadUs, bool snapEnabled,
                                   bool rippleEnabled)
{
    QJsonObject object = project.toJson();
    object.insert(QStringLiteral("playheadUs"), double(playheadUs));
    object.insert(QStringLiteral("snapEnabled"), snapEnabled);
    object.insert(QStringLiteral("rippleEnabled"), rippleEnabled);
    return object;
}
