/*
 * Hands out unique FLAC paths in one application folder and clears temporary files from it by name
 * pattern.
 */
#include "audio/DenoiseFolder.h"
#include "fs/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace ornik {

QString denoiseCacheDir()
{
    return fs::ensureAppFolder(fs::AppFolder::Denoised);
}

QString newDenoisePath(const QString& suffix)
{
    const QString folder = denoiseCacheDir();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix + QStringLiteral(".flac"));
}

void sweepDenoisePreviews()
{
    const QString folder = denoiseCacheDir();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // The patterns test how a name ends, so a path made with the suffix "-preview" is swept while
    // one without a suffix stays.
    const QStringList patterns{QStringLiteral("*-preview.flac"), QStringLiteral("*-original.flac"),
                               QStringLiteral("*.flac.part")};
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::NoSort))
        QFile::remove(dir.filePath(name));
}

} // namespace ornik
