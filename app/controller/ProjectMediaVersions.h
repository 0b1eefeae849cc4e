#pragma once

#include <QString>

// Removes the versions of a project's unpacked media that an open of the bundle at `bundlePath` will not
// use: the folders "<projectFolder>/media/<sha256>" whose digest the bundle does not name, as long as no
// window holds `projectFolder` (each window holds the folder of the project it has open, so nothing a
// running window plays is touched). Versions that a recovery copy in `recoveryFolder` names stay, for its
// restore. Does nothing when the folder is held or the bundle's digests cannot be read. Thread: any.
void removeUnusedMediaVersions(const QString& projectFolder, const QString& bundlePath, const QString& recoveryFolder);
