#pragma once

// Effect and transition rules that the controller's area files share (transition and effect commands,
// effect-template tools); declared here so that tests reach them.

#include "addons/EffectParamSpec.h"
#include "addons/EffectPresetEntry.h"
#include "model/Effect.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace ornik {

// A new effect of a catalog entry: its filter name, its id as catalogId and its fixed parameters, then
// every declared parameter in order with the override of that key unchanged, else its default (a
// bool, default > 0.5, for a boolean parameter). No keyframes.
Effect effectFromCatalogEntry(const EffectPresetEntry& entry, const QVariantMap& overrides);

// A parameter value from QML as it is stored: a bool (value > 0.5) when `specs` has a boolean spec with
// exactly that key; the double kept within a numeric spec's range (its default for NaN); else the
// double. `specs` may be null (the catalog entry is missing).
QVariant typedParamValue(const QList<EffectParamSpec>* specs, const QString& key, double value);

} // namespace ornik
