#pragma once

#include "addons/InstalledAddon.h"
#include "addons/PackageInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ornik::addon {

// The registry of installed add-ons, cached from addonsDir() + "installed.json". Every function may
// run on any thread. The first call loads the file (concurrent first callers wait for it), after
// recoverInterruptedInstalls() has put the add-ons folder in order; after that lookups take no lock and
// never wait for a load or a write. Changes (record, forget, reload) are serialised among themselves and
// publish a new list. Record and forget also take a lock on the file that other processes of the program
// take too, and start from the file as another process last wrote it, so no process drops what another
// recorded or brings back what it forgot.
//
// What a lookup returns (a reference, a pointer) stays valid for the rest of the process and shows the
// registry as it was at the call; later changes do not alter it. Look again to see them.

// The whole list, in file order, then in order of recording.
const QList<InstalledAddon>& installedAddons();

// The first add-on whose id equals `id` (case-sensitive), or null.
const InstalledAddon* installedAddon(const QString& id);

// The absolute roots of every provides entry of `kind`, in registry order, whose folder exists.
QStringList addonRootsForKind(const QString& kind);

// The add-on whose install folder is `path` or holds it: `path` is made absolute and cleaned, but
// symbolic links are not resolved. Null for an empty path or when no add-on owns it.
const InstalledAddon* addonForPath(const QString& path);

// Loads the list from the file again. Entries whose install folder is gone are dropped.
void reloadAddonRegistry();

// Loads the list again only when another process wrote the file since this one last read or wrote it;
// true when it did.
bool reloadAddonRegistryIfChanged();

// Records an installed package (replacing the first entry of its id in place, else appending) and
// writes the file. Writes remove QSaveFile temporaries older than a minute from the add-ons folder. An id that cannot name a folder is refused: "invalid add-on id '%1'". Write
// failures ("cannot create %1", "cannot write installed.json: %1") return false; the cached list keeps
// the change and the file on disk stays as it was.
bool recordInstalledAddon(const PackageInfo& info, QString* error);

// Drops every entry of `id` and writes the file, also when there was none. False when writing fails.
bool forgetInstalledAddon(const QString& id, QString* error);

} // namespace ornik::addon
