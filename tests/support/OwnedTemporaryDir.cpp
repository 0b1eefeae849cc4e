/*
 * Names a temporary folder after the process that makes it, and later uses that pid to tell
 * leftovers from folders still in use. The constructor goes through templateFor(), which clears
 * leftovers with removeStale() before QTemporaryDir creates the new folder.
 */
#include "OwnedTemporaryDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace {

// True only when no process has `pid`; a process of another user (EPERM) is alive.
bool processHasGone(qint64 pid)
{
    // kill() takes 0 and negative numbers as process groups, and a number such as 9999999999,
    // which the name pattern admits, would turn into another pid when cast to a 32-bit pid_t.
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

OwnedTemporaryDir::OwnedTemporaryDir(const QString& prefix) : dir_(templateFor(prefix)) {}

QString OwnedTemporaryDir::templateFor(const QString& prefix)
{
    removeStale(QDir::tempPath(), prefix);
    return QDir::tempPath() + QLatin1Char('/') + prefix + QLatin1Char('-') +
           QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
}

int OwnedTemporaryDir::removeStale(const QString& parent, const QString& prefix)
{
    const QRegularExpression name(QStringLiteral("^%1-(\\d{1,10})-[A-Za-z0-9]{6}$")
                                      .arg(QRegularExpression::escape(prefix)));
    int removed = 0;
    const QFileInfoList entries = QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        // A folder whose pid now belongs to some other live process stays, and so do this
        // process's own folders.
        if (processHasGone(match.captured(1).toLongLong()) && QDir(entry.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}
