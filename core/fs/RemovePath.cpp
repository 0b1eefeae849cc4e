/*
 * Deletes a path by kind, then judges success by a fresh look at it.
 */
#include "fs/RemovePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ornik::fs {

bool removePath(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    const QFileInfo after(path);
    // exists() is false for a dangling link.
    return !after.exists() && !after.isSymLink();
}

} // namespace ornik::fs
