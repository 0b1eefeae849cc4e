#pragma once

#include "addons/TransitionPresetEntry.h"

#include <QList>
#include <QString>

// Reads transition packages: folders holding a "transition.json". Stateless; any thread.
namespace ornik::TransitionPackageLoader {

// The transition search folders: ORNIK_TRANSITIONS_DIR, the "transitions" add-on roots, then the
// application's and the application data's "transitions" folders.
QList<QString> defaultSearchPaths();

// Reads packageDir/"transition.json". The entry is returned in every case; on failure its `error`
// (also copied to *error, which is cleared first) says why.
TransitionPresetEntry loadPackage(const QString& packageDir, QString* error = nullptr);

// Every valid package directly below the given folders; the first package of an id in search order
// wins. Sorted by order, then id (case-sensitive). Failures and duplicates are logged.
QList<TransitionPresetEntry> scanDirectories(const QList<QString>& dirs);

} // namespace ornik::TransitionPackageLoader
