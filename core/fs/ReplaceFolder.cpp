#include "fs/ReplaceFolder.h"

#include "fs/RemovePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace ornik::fs {

namespace {

std::atomic<bool> exchangeRefusedForTesting { false };

bool pathExists(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Swaps the two paths atomically. Called through syscall(2), so that neither the glibc version nor its
// headers matter; a kernel without renameat2 answers ENOSYS. Returns 0 or the errno value.
int exchangePaths(const QString& a, const QString& b)
{
    if (exchangeRefusedForTesting.load(std::memory_order_relaxed))
        return EINVAL;
    const QByteArray first = QFile::encodeName(a);
    const QByteArray second = QFile::encodeName(b);
    const long result
        = ::syscall(SYS_renameat2, AT_FDCWD, first.constData(), AT_FDCWD, second.constData(), RENAME_EXCHANGE);
    return result == 0 ? 0 : errno;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The old copy of `target` goes aside to `aside`, then `source` takes its place.
bool replaceByTwoRenames(const QString& source, const QString& target, const QString& aside, QString* error)
{
    if (!QDir().rename(target, aside))
        return fail(error, QStringLiteral("cannot replace %1").arg(target));
    if (!QDir().rename(source, target)) {
        if (!QDir().rename(aside, target))
            qWarning("replaceFolder: could not restore %s from %s", qPrintable(target), qPrintable(aside));
        return fail(error, QStringLiteral("cannot move %1 into place").arg(source));
    }
    if (!removePath(aside))
        qWarning("replaceFolder: could not remove the previous copy %s", qPrintable(aside));
    return true;
}

} // namespace

bool replaceFolder(const QString& source, const QString& target, QString* error)
{
    if (!pathExists(target)) {
        if (!QDir().rename(source, target))
            return fail(error, QStringLiteral("cannot move %1 into place").arg(source));
        return true;
    }

    // A copy set aside by an interrupted earlier replace is stale once target exists.
    const QString aside = target + QStringLiteral(".previous");
    if (pathExists(aside) && !removePath(aside))
        return fail(error, QStringLiteral("cannot replace %1").arg(target));

    const int exchangeError = exchangePaths(source, target);
    if (exchangeError == 0) {
        if (!removePath(source))
            qWarning("replaceFolder: could not remove the previous copy %s", qPrintable(source));
        return true;
    }
    if (exchangeError != EINVAL && exchangeError != ENOSYS)
        return fail(error, QStringLiteral("cannot move %1 into place").arg(source));
    return replaceByTwoRenames(source, target, aside, error);
}

void setFolderExchangeRefusedForTesting(bool refused)
{
    exchangeRefusedForTesting.store(refused, std::memory_order_relaxed);
}

} // namespace ornik::fs
