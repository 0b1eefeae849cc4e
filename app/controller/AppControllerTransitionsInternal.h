#pragma once

// Effect and transition rules that the controller's area files share (transition and effect commands,
// effect-template tools); declared here so that tests reach them.

#include "addons/EffectParamSpec.h"
#include "addons/EffectPresetEntry.h"
#include "model/Effect.h"
#include "model/Transition.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace ornik {

// A new effect of a catalog entry: its filter name, its id as catalogId and its fixed parameters, then
// every declared parameter in order with the override of that key unchanged, else its default (a
// bool, default > 0.5, for a boolean parameter). No keyframes.
Effect effectFromCatalogEntry(const EffectPresetEntry& entry, const QVariantMap& overrides);

// A parameter value from QML as it is stored, by the declared parameter with exactly that key in
// `specs`: a bool (value > 0.5) for a switch, else the value kept within its declared range. Nothing
// when the value is NaN or infinite, or when no parameter has the key (`specs` may be null: the catalog
// entry is missing).
std::optional<QVariant> declaredParamValue(const QList<EffectParamSpec>* specs, const QString& key, double value);

// The declared parameters of a video effect's, an audio effect's or a transition's catalog entry; null when
// the catalog has no entry for it. Entries stay valid for the whole process.
const QList<EffectParamSpec>* effectParamSpecs(const Effect& effect);
const QList<EffectParamSpec>* audioEffectParamSpecs(const Effect& effect);
const QList<EffectParamSpec>* transitionParamSpecs(const Transition& transition);

} // namespace ornik
