#pragma once

#include "addons/EffectParamSpec.h"
#include "addons/GpuEffectDefinition.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace ornik {

// One transition package as read from its "transition.json": a GPU pipeline over two sources (0 the
// outgoing, 1 the incoming picture) and how the clips' sound crosses. A plain value; an entry with a
// non-empty `error` holds only the fields read before the fault.
struct TransitionPresetEntry
{
    QString id; // a project transition's kind
    QString displayName; // the id when the manifest gives none
    QString category; // slug
    QList<ornik::EffectParamSpec> params;
    ornik::GpuEffectDefinition gpuDefinition; // valid in every accepted entry
    QString error;
    QMap<QString, QVariant> fixedParams;
    QString audioCurve; // "crossfade", "dip" or "hold"
    QString previewStripPath; // empty without a strip
    int previewFrames = 0; // cells of the strip: at least 1 with a strip, 0 without
    int order = 0;
};

} // namespace ornik
