#pragma once

#include "addons/EffectParamSpec.h"
#include "addons/GpuEffectDefinition.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace ornik {

// One effect package as read from its "effect.json". A plain value; an entry with a non-empty `error`
// holds only the fields read before the fault.
struct EffectPresetEntry
{
    QString id; // catalog key; an effect's catalogId refers to it
    QString displayName; // the id when the manifest gives none
    QString category; // slug
    QList<ornik::EffectParamSpec> params;
    bool compositorOnly = false; // backend "compositor"
    QString filterName; // FFmpeg filter for "libav", "gpu" for "gpu", empty for "compositor"
    QString graphTemplate; // "libav" only; placeholders "{{key}}"
    QMap<QString, QVariant> fixedParams;
    bool isGpu = false; // backend "gpu"
    bool requiresFace = false;
    ornik::GpuEffectDefinition gpuDefinition; // packageDir set for every backend, the rest for "gpu"
    QString error;
    int order = 0;
    QString thumbnailPath; // absolute, or empty when the file does not exist
};

} // namespace ornik
