#pragma once

#include "addons/EffectPresetEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reads effect packages: folders holding an "effect.json" for the backends "gpu", "compositor" and
// "libav". Stateless; any thread.
namespace ornik::EffectPackageLoader {

// The effect search folders: ORNIK_EFFECTS_DIR, the "effects" add-on roots, then the application's
// and the application data's "effects" folders.
QStringList defaultSearchPaths();

// Reads packageDir/"effect.json". The entry is returned in every case; on failure its `error` (also
// copied to *error, which is cleared first) says why.
EffectPresetEntry loadPackage(const QString& packageDir, QString* error = nullptr);

// Every valid package directly below the given folders; the first package of an id in search order
// wins. Sorted by order, then id (case-sensitive). Failures and duplicates are logged.
QList<EffectPresetEntry> scanDirectories(const QStringList& searchPaths);

} // namespace ornik::EffectPackageLoader
