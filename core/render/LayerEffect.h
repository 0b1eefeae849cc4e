#pragma once

#include "addons/EffectPresetEntry.h"
#include "model/Effect.h"
#include "render/FaceTrack.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace ornik {

// Catalog id of the time echo, which blends earlier frames before a layer is built and is never drawn
// as an effect.
extern const QString kTimeEchoEffectId;

// One video effect of a layer with what running it needs, looked up in the catalog once while the scene
// is built, so that the CPU effect path and the GL thread read only this.
struct LayerEffect
{
    enum class Kind { Gpu, Ffmpeg, Skipped };

    Kind kind = Kind::Skipped;
    Effect effect; // resolved at the layer's time
    // The catalog entry; null for none. Catalog entries stay valid until process exit.
    const EffectPresetEntry* entry = nullptr;
    // Gpu: the entry's parameters for this effect, with face uniforms once withFaces() has run.
    QVariantMap parameters;

    bool operator==(const LayerEffect&) const = default;
};

// Each effect with its entry: GPU package effects with a valid pipeline (parameters resolved), FFmpeg
// effects (a named effect without an entry, or a "libav" entry), and the rest skipped (the time echo,
// compositor entries, GPU entries without a valid pipeline, unnamed effects without an entry).
QList<LayerEffect> resolveLayerEffects(const QList<Effect>& effects);

// Whether any effect's entry needs face anchors.
bool needsFaces(const QList<LayerEffect>& effects);

// Adds the face uniforms of `faces` to the parameters of the effects that need faces.
void withFaces(QList<LayerEffect>* effects, const QList<FaceAnchors>& faces);

} // namespace ornik
