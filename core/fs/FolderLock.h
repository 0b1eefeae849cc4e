#pragma once

#include "fs/FileLock.h"

#include <QString>

namespace ornik::fs {

// A lock on a folder that every process of the program sees: flock(2) on "<folder>/.lock", held while
// the object holds it and dropped by the kernel when the process ends, so a crash leaves no stale lock.
// Running windows hold shared locks on the folders they use; the start-up sweep touches a folder only
// under the exclusive lock, which it takes only while nobody holds the folder. A lock file that a sweep
// removed while this one waited for it is not taken: the lock is taken again on the new file.
//
// Threads: one thread at a time per object; a lock may be moved to another thread.
class FolderLock
{
public:
    FolderLock() = default;

    // The name of the lock file inside a locked folder.
    static QString lockFileName();

    // Creates `folder` when missing and takes a shared lock on it, waiting while a sweep holds it
    // exclusively. False when the folder or its lock file cannot be made. Drops any lock held before.
    bool lockShared(const QString& folder);

    // Takes the exclusive lock on the existing `folder` only when nobody holds it; false at once when
    // somebody does or the folder is missing. Drops any lock held before.
    bool tryLockExclusive(const QString& folder);

    void unlock();
    bool isLocked() const { return file_.isLocked(); }
    const QString& folder() const { return folder_; }

private:
    FileLock file_;
    QString folder_;
};

} // namespace ornik::fs
