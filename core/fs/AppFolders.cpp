/*
 * Turns a folder value into a path by joining a writable base location with a fixed subfolder
 * name, and creates the directory on request. An empty string stands for failure throughout.
 */
#include "fs/AppFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace ornik::fs {

namespace {

QString subfolderName(AppFolder folder)
{
    switch (folder) {
    case AppFolder::AppData:
        return {};
    case AppFolder::Addons:
        return QStringLiteral("addons");
    case AppFolder::Denoised:
        return QStringLiteral("denoised");
    case AppFolder::Emoji:
        return QStringLiteral("emoji");
    case AppFolder::FaceTracks:
        return QStringLiteral("facetracks");
    case AppFolder::Freeze:
        return QStringLiteral("freeze");
    case AppFolder::Mattes:
        return QStringLiteral("mattes");
    case AppFolder::Thumbnails:
        return QStringLiteral("thumbnails");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace

QString appFolderPath(AppFolder folder)
{
    const auto location
        = folder == AppFolder::Thumbnails ? QStandardPaths::CacheLocation : QStandardPaths::AppDataLocation;
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        return {};
    const QString name = subfolderName(folder);
    // An empty name selects the base itself, as for AppData.
    return name.isEmpty() ? base : QDir(base).filePath(name);
}

QString ensureAppFolder(AppFolder folder)
{
    const QString path = appFolderPath(folder);
    // mkpath also succeeds when the folder already exists, so repeated calls are fine.
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return path;
}

} // namespace ornik::fs
