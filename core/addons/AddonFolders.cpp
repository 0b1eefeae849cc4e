#include "addons/AddonFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace ornik::addon {

QString addonsDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("addons"));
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
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return false;
    return !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\')) && !id.contains(QLatin1Char(':'));
}

} // namespace ornik::addon
