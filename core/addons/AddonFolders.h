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

// Whether `id` can name a folder directly under addonsDir(): not empty, not "." or "..", and free of
// '/', '\\' and ':'. Ids from outside (packages, the add-on index) are checked with it before use.
bool isValidAddonId(const QString& id);

} // namespace ornik::addon
