/*
 * Lists the sub-folders of one folder in a fixed order, so that a caller which lets the first
 * match win gets the same winner on every run.
 */
#include "addons/PackageFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ornik {

QStringList packageFoldersIn(const QString& searchFolder)
{
    // QDir would take an empty path as the current directory.
    if (searchFolder.isEmpty())
        return {};
    const QDir dir(searchFolder);
    if (!dir.exists())
        return {};
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(QFileInfo(dir.filePath(name)).absoluteFilePath());
    return paths;
}

} // namespace ornik
