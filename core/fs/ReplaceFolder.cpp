#include "addons/ReplaceFolder.h"

#include "addons/RemovePath.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace ornik::addon {

namespace {

bool pathExists(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

} // namespace

bool replaceFolder(const QString& source, const QString& target, QString* error)
{
    const QString aside = target + QStringLiteral(".previous");
    const bool hadTarget = pathExists(target);
    if (hadTarget) {
        // A copy set aside by an interrupted earlier replace is stale once target exists again.
        if ((pathExists(aside) && !removePath(aside)) || !QDir().rename(target, aside)) {
            if (error)
                *error = QStringLiteral("cannot replace %1").arg(target);
            return false;
        }
    }
    if (!QDir().rename(source, target)) {
        if (hadTarget && !QDir().rename(aside, target))
            qWarning("replaceFolder: could not restore %s from %s", qPrintable(target), qPrintable(aside));
        if (error)
            *error = QStringLiteral("cannot move %1 into place").arg(source);
        return false;
    }
    if (hadTarget && !removePath(aside))
        qWarning("replaceFolder: could not remove the previous copy %s", qPrintable(aside));
    return true;
}

} // namespace ornik::addon
