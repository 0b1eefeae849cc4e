#pragma once

#include "addons/EffectTemplateEntry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The process-wide effect-template catalog, built on first use from the default folders and rebuilt
// by reloadEffectTemplateCatalog. Layers are checked against the effect catalog. Any thread. Readers
// never wait for a reload: each call sees the catalog current at that moment, and every list and entry
// handed out stays valid (unchanged) until process exit.
namespace ornik {

// ORNIK_TEMPLATES_DIR, the "effect-templates" add-on roots, then the application's and the application
// data's "effect-templates" folders.
QStringList defaultEffectTemplateSearchPaths();

// Rebuilds the catalog from `dirs`, or from the default search folders when the list is empty.
void reloadEffectTemplateCatalog(const QStringList& dirs = {});

// The catalog current at the call, sorted by order then id. Call again to see a later reload.
const QList<EffectTemplateEntry>& effectTemplateCatalog();

// The entry whose id equals `id` exactly, or null.
const EffectTemplateEntry* effectTemplateForId(const QString& id);

// (id, label) of every category the catalog uses, in order of first appearance.
QList<QPair<QString, QString>> effectTemplateCategories();

// The label of a category: the built-in one, else the id with its first character upper-cased, and
// "Other" for an empty id.
QString effectTemplateCategoryLabel(const QString& category);

} // namespace ornik
