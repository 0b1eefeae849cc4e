#pragma once

#include "model/Enums.h"
#include "render/GpuLayer.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace ornik {

struct GpuEffectDefinition;

// One entry of a scene: a layer, or a transition from one layer to another.
struct GpuItem
{
    bool isTransition = false;
    ornik::BlendMode blendMode = ornik::BlendMode::Normal; // transitions keep normal
    GpuLayer layer;
    GpuLayer fromLayer;
    GpuLayer toLayer;
    QString transitionId; // "transition:<kind>"; empty when the kind has no usable GPU definition
    // Points into the transition catalog's entry; valid until that catalog is reloaded. Null or an
    // invalid definition: drawn as a plain crossfade.
    const ornik::GpuEffectDefinition* transitionDef = nullptr;
    QMap<QString, QVariant> transitionParams;
    double progress = 0.0;
    ornik::TimeUs transitionTimeUs = 0; // since the start of the transition window
    double renderScale = 1.0; // canvas pixels per project pixel, the transition's u_renderScale

    bool operator==(const GpuItem&) const = default;
};

} // namespace ornik
