#include "fs/FolderLock.h"

#include <QDir>

namespace ornik::fs {

namespace {

// A sweep removes a folder while others wait for its lock; each removal costs a waiter one retry.
constexpr int kMaxAttempts = 16;

} // namespace

QString FolderLock::lockFileName()
{
    return QStringLiteral(".lock");
}

bool FolderLock::lockShared(const QString& folder)
{
    unlock();
    const QString path = QDir(folder).filePath(lockFileName());
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (!QDir().mkpath(folder))
            return false;
        switch (file_.lock(path, FileLock::Mode::Shared, true)) {
        case FileLock::Outcome::Locked:
            folder_ = folder;
            return true;
        case FileLock::Outcome::Missing:  // the folder went between the mkpath and the open
        case FileLock::Outcome::Replaced: // a sweep removed the folder while this one waited
            continue;
        case FileLock::Outcome::Busy:
        case FileLock::Outcome::Failed:
            return false;
        }
    }
    return false;
}

bool FolderLock::tryLockExclusive(const QString& folder)
{
    unlock();
    if (file_.lock(QDir(folder).filePath(lockFileName()), FileLock::Mode::Exclusive, false)
        != FileLock::Outcome::Locked)
        return false;
    folder_ = folder;
    return true;
}

void FolderLock::unlock()
{
    file_.unlock();
    folder_.clear();
}

} // namespace ornik::fs
