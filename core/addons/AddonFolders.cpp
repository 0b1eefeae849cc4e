/*
 * Works out where add-ons live on disk, which ids may name a folder there, and repairs that folder
 * after an interrupted install. The path functions only build strings on top of addonsDir(). The
 * id check refuses the two suffixes that recovery searches for, so an add-on's own folder is never
 * mistaken for a leftover.
 */
#include "addons/AddonFolders.h"
#include "fs/AppFolders.h"

#include "fs/FileLock.h"
#include "fs/RemovePath.h"
#include "fs/SafePath.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace ornik::addon {

namespace {

constexpr QLatin1String kStagingSuffix(".partial");
constexpr QLatin1String kAsideSuffix(".previous");

bool pathExists(const QString& path)
{
    const QFileInfo fi(path);
    // exists() follows a symbolic link and is false when its target is gone; the second test still
    // counts such a link as taking up the name.
    return fi.exists() || fi.isSymLink();
}

void removeLeftover(const QString& path)
{
    if (!fs::removePath(path))
        qWarning("AddonFolders: could not remove the leftover %s", qPrintable(path));
}

} // namespace

QString addonsDir()
{
    return fs::appFolderPath(fs::AppFolder::Addons);
}

QString addonInstallDir(const QString& id)
{
    return QDir(addonsDir()).filePath(id);
}

QString addonDownloadCacheDir()
{
    return QDir(addonsDir()).filePath(QStringLiteral("cache"));
}

bool isValidAddonId(const QString& id)
{
    if (!fs::isSafeFileName(id))
        return false;
    if (id == QLatin1String("cache") || id == QLatin1String("index.json") || id == QLatin1String("installed.json")
        || id == addonLocksFolderName())
        return false;
    return !id.endsWith(kStagingSuffix) && !id.endsWith(kAsideSuffix);
}

bool isValidAddonVersion(const QString& version)
{
    return fs::isSafeFileName(version);
}

QString addonLocksFolderName()
{
    return QStringLiteral(".locks");
}

QString installsLockName()
{
    return QStringLiteral(".installs.lock");
}

void recoverInterruptedInstalls()
{
    const QDir dir(addonsDir());
    // What an install running in another window works in is not left over.
    fs::FileLock alone;
    const fs::FileLock::Outcome locked
        = alone.lock(dir.filePath(installsLockName()), fs::FileLock::Mode::Exclusive, false);
    if (locked == fs::FileLock::Outcome::Busy) {
        qInfo("AddonFolders: an install is running in another window; leftovers are looked at later");
        return;
    }
    // Listed once, before anything changes, and used by both loops. System is needed for broken
    // symbolic links to be listed.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Set-aside copies first: one whose install folder is missing is the only copy left.
    for (const QString& name : names) {
        if (!name.endsWith(kAsideSuffix))
            continue;
        const QString aside = dir.filePath(name);
        // "foo.previous" gives "foo". A bare ".previous" gives an empty id, which the check below
        // refuses, so that entry is removed.
        const QString id = name.chopped(kAsideSuffix.size());
        const QString installDir = dir.filePath(id);
        // With the install folder present, the copy is no longer needed; "cache.previous" also
        // goes, since "cache" is no valid id.
        if (!isValidAddonId(id) || pathExists(installDir))
            removeLeftover(aside);
        else if (QDir().rename(aside, installDir))
            qWarning("AddonFolders: restored %s from an interrupted install", qPrintable(installDir));
        else
            qWarning("AddonFolders: could not restore %s from %s", qPrintable(installDir), qPrintable(aside));
    }
    for (const QString& name : names) {
        if (name.endsWith(kStagingSuffix))
            removeLeftover(dir.filePath(name));
    }
}

} // namespace ornik::addon
