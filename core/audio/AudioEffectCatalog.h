#pragma once

#include "audio/AudioEffectEntry.h"
#include "audio/AudioEffectSpec.h"
#include "model/Effect.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The process-wide audio-effect catalog, built on first use from the default folders and rebuilt by
// reloadAudioEffectCatalog. Any thread. Readers never wait for a reload: each call sees the catalog
// current at that moment, and every list and entry handed out stays valid (unchanged) until process
// exit, so the mixing threads may keep using them across a reload.
namespace ornik {

// "ORNIK_AUDIO_EFFECTS_DIR", the "audio-effects" add-on roots, then the application's and the
// application data's "audio-effects" folders.
QStringList defaultAudioEffectSearchPaths();

// Rebuilds the catalog from `dirs`, or from the default search folders when the list is empty.
void reloadAudioEffectCatalog(const QStringList& dirs = {});

// The catalog current at the call, sorted by order then id.
const QList<AudioEffectEntry>& audioEffectCatalog();

QStringList audioEffectPresetIds();

// (slug, label) of every category the catalog uses, in order of first appearance.
QList<QPair<QString, QString>> audioEffectCategories();

// "Voice", "Transmission", "Texture", "Space" for the built-in slugs, other slugs with their first
// letter upper-cased, "Other" for an empty one.
QString audioEffectCategoryLabel(const QString& category);

// The entry whose id equals `id` exactly, or null.
const AudioEffectEntry* audioEffectDefForId(const QString& id);

// For each parameter the entry declares: the effect's value under its key, else the default. Keys the
// entry does not declare are left out. Touches no catalog state.
QVariantMap resolvedAudioEffectParameters(const ornik::Effect& effect, const AudioEffectEntry& entry);

// One spec per effect whose catalogId is in the catalog, in the effects' order; a value that is not a
// number gives 0. Made for the mixing threads: one catalog read and one lookup per effect.
QList<AudioEffectSpec> audioEffectSpecsFor(const QList<ornik::Effect>& effects);

} // namespace ornik
