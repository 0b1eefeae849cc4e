#pragma once

#include <QString>

namespace ornik::addon {

// Folders of installed add-ons below the application data folder. None of these creates a folder;
// they take no lock and may run on any thread.

// AppData + "addons": everything below.
QString addonsDir();

// addonsDir() + id: what one installed add-on holds. Takes only an id that isValidAddonId accepts.
QString addonInstallDir(const QString& id);

// addonsDir() + "cache": downloaded and partially downloaded packages.
QString addonDownloadCacheDir();

// Whether `id` can name a folder directly under addonsDir(): one file name (ornik::fs::isSafeFileName:
// 1 to 255 code units, not "." or "..", free of '/', '\\' and ':'), none of the names the add-ons
// folder itself uses ("cache", "index.json", "installed.json", addonLocksFolderName()), and not ending
// in ".partial" or ".previous" (the names an install of another id works in). Ids from outside
// (packages, the add-on index) are checked with it before use.
bool isValidAddonId(const QString& id);

// Whether `version` can be part of a package file name in the download cache: one file name in the
// sense of ornik::fs::isSafeFileName.
bool isValidAddonVersion(const QString& version);

// Puts the add-ons folder in order after an install was interrupted: an install folder that exists
// only as its copy set aside (addonInstallDir(id) + ".previous") is renamed back; every other
// ".previous" entry, and every ".partial" entry (an unfinished unpack, or an old copy swapped out),
// is removed. Unlike the functions above it changes the disk. It runs only while no install is running
// in any process (installs hold installsLockName() in the folder they install into, shared); while one
// is, it leaves everything for a later start. The registry runs it once per process, before its first
// load.
void recoverInterruptedInstalls();

// The folder of addonsDir() that holds each add-on's lock (see AddonLock).
QString addonLocksFolderName();

// The lock file, in the folder an install unpacks into, that every install holds shared from its
// staging folder's creation until its folder is in place.
QString installsLockName();

} // namespace ornik::addon
