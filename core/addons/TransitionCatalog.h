#pragma once

#include "addons/TransitionPresetEntry.h"
#include "model/Transition.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <utility>

// The process-wide transition catalog, built on first use from the default folders and rebuilt by
// reloadTransitionCatalog. Any thread. Readers never wait for a reload: each call sees the catalog
// current at that moment, and every list and entry handed out stays valid (unchanged) until process
// exit, so the renderer and the mixer may keep using them across a reload.
namespace ornik {

// Rebuilds the catalog from `folders`, or from the default search folders when the list is empty.
void reloadTransitionCatalog(const QList<QString>& folders = {});

// The entry whose id equals `id` exactly, or null. One hash lookup, no allocation: the mixer calls it
// on the audio thread.
const TransitionPresetEntry* transitionDefForId(const QString& id);

QList<QString> transitionPresetIds();

// The catalog current at the call, sorted by order then id. Call again to see a later reload.
const QList<TransitionPresetEntry>& transitionCatalog();

// (id, label) of every category the catalog uses, in order of first appearance.
QList<std::pair<QString, QString>> transitionCategories();

// The uniform values of one transition: the entry's fixed values, then its parameter defaults, then
// the transition's own values. Touches no catalog state.
QMap<QString, QVariant> resolvedTransitionParameters(
    const ornik::Transition& transition, const TransitionPresetEntry& entry);

} // namespace ornik
