#pragma once

#include "addons/EffectPresetEntry.h"
#include "model/Effect.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The process-wide effect catalog: installed effect packages, built on first use from the default
// folders and rebuilt by reloadEffectCatalog. Any thread. Readers never wait for a reload: each call
// sees the catalog current at that moment, and every list and entry handed out stays valid (unchanged)
// until process exit, so a renderer may keep using them across a reload.
namespace ornik {

// Rebuilds the catalog from `folders`, or from the default search folders when the list is empty.
void reloadEffectCatalog(const QStringList& folders = {});

// The catalog current at the call, sorted by order then id. Call again to see a later reload.
const QList<EffectPresetEntry>& effectCatalog();

// The entry with that id ("stylize.rgb_split" is looked up as "rgb_split"), or null. One hash lookup.
const EffectPresetEntry* effectDefForId(const QString& id);

QStringList effectPresetIds();

// (id, label): "glitch", "retro", "dreamy", "impact" always, then the other categories of the catalog in
// order of first appearance.
QList<QPair<QString, QString>> effectCategories();

// The label of a listed category, else "".
QString effectCategoryLabel(const QString& id);

// What an effect instance renders with: the entry's fixed values, then its parameter defaults, then the
// effect's own values; "offset_neg" and "chroma_neg" derived last. Touches no catalog state.
QVariantMap resolvedEffectParameters(const ornik::Effect& effect, const EffectPresetEntry& entry);

// The FFmpeg filter text of a CPU-path effect: always a single filter, or "" when the effect has none
// (GPU and compositor effects) or its text would not be safe (one warning line). `entry` may be null:
// it is then looked up by the effect's catalog id, and without one the effect's own text is used.
QString buildFilterGraphForEffect(const ornik::Effect& effect, const EffectPresetEntry* entry);

// The filter text of a CPU-path effect as it may join a graph: buildFilterGraphForEffect with the entry
// looked up by catalog id, and the result, whether the project or a package wrote it, passed through
// FilterTextGuard::isProjectFilterText. "" when there is none or it is refused; `refusal` then receives
// the log line of the refusal ("" otherwise), which the caller logs. Nothing is logged here. With
// `canvasPixels` above 0 a size the effect asks for is also bounded by that area (FilterTextGuard).
QString checkedFilterTextForEffect(const ornik::Effect& effect, QString* refusal, qint64 canvasPixels = 0);

} // namespace ornik
