/*
 * Sorts a layer's effects by who has to run them, so that later stages need no catalog lookup.
 * Callers resolve the list first, may ask whether faces are needed, and then add the face uniforms
 * to that same list.
 */
#include "render/LayerEffect.h"

#include "addons/EffectCatalog.h"

namespace ornik {

const QString kTimeEchoEffectId = QStringLiteral("time_echo");

namespace {

LayerEffect resolve(const Effect& effect)
{
    LayerEffect resolved;
    resolved.effect = effect;
    const EffectPresetEntry* entry = effect.catalogId.isEmpty() ? nullptr : effectDefForId(effect.catalogId);
    resolved.entry = entry;
    if (!entry) {
        resolved.kind = effect.name.isEmpty() ? LayerEffect::Kind::Skipped : LayerEffect::Kind::Ffmpeg;
        return resolved;
    }
    // Returns with the entry set but the kind still Skipped, the default, so these effects stay in
    // the list without being run.
    if (entry->id == kTimeEchoEffectId || entry->compositorOnly)
        return resolved;
    if (!entry->isGpu) {
        resolved.kind = LayerEffect::Kind::Ffmpeg;
        return resolved;
    }
    if (entry->gpuDefinition.valid) {
        resolved.kind = LayerEffect::Kind::Gpu;
        resolved.parameters = resolvedEffectParameters(effect, *entry);
    }
    return resolved;
}

} // namespace

QList<LayerEffect> resolveLayerEffects(const QList<Effect>& effects)
{
    QList<LayerEffect> resolved;
    resolved.reserve(effects.size());
    for (const Effect& effect : effects)
        resolved.append(resolve(effect));
    return resolved;
}

bool needsFaces(const QList<LayerEffect>& effects)
{
    for (const LayerEffect& effect : effects) {
        if (effect.entry && effect.entry->requiresFace)
            return true;
    }
    return false;
}

void withFaces(QList<LayerEffect>* effects, const QList<FaceAnchors>& faces)
{
    for (LayerEffect& effect : *effects) {
        // The kind test must come first: an Ffmpeg or Skipped effect may have a null entry, while
        // resolve() sets Gpu only with one.
        if (effect.kind == LayerEffect::Kind::Gpu && effect.entry->requiresFace)
            applyFaceUniforms(&effect.parameters, faces);
    }
}

} // namespace ornik
