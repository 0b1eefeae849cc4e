#pragma once

// Add-ons recorded in the registry of the test's application data folder, with their provided folders
// created, for tests of what a project takes from installed add-ons.

#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInfo.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QString>

namespace ornik::test {

// Records add-on `id` providing each (kind, root) in order and creates its folders; the install folder
// (addonInstallDir(id)) on success, else "".
inline QString installAddon(const QString& id, const QString& version, const QString& name,
                            const QList<QPair<QString, QString>>& provides)
{
    addon::PackageInfo info;
    info.id = id;
    info.version = version;
    info.name = name;
    const QDir installDir(addon::addonInstallDir(id));
    for (const auto& [kind, root] : provides) {
        info.provides.append({kind, root, 1});
        if (!QDir().mkpath(installDir.filePath(root)))
            return {};
    }
    return addon::recordInstalledAddon(info, nullptr) ? installDir.path() : QString();
}

} // namespace ornik::test
