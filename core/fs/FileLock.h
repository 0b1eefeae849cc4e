#pragma once

#include <QString>

namespace ornik::fs {

// A flock(2) lock on one file that every process of the program sees, held while the object holds it and
// dropped by the kernel when the process ends, so a crash leaves no stale lock. The file is made when
// missing and never removed by the lock. Locks are per open file: two objects of one process meet as two
// processes do.
//
// Threads: one thread at a time per object; a lock may be moved to another thread.
class FileLock
{
public:
    enum class Mode {
        Shared,
        Exclusive,
    };
    enum class Outcome {
        Locked,
        Busy,     // another holder keeps it (only when not waiting)
        Replaced, // the file under that name is no longer the one locked: it was removed meanwhile
        Missing,  // its folder does not exist
        Failed,   // the file cannot be made or opened
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file at `path` (made when missing), waiting for other holders when `wait`, else giving
    // up at once. Drops any lock held before.
    Outcome lock(const QString& path, Mode mode, bool wait);
    // The exclusive lock, only when nobody holds the file.
    bool tryLock(const QString& path) { return lock(path, Mode::Exclusive, false) == Outcome::Locked; }

    void unlock();
    bool isLocked() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

private:
    int fd_ = -1;
    QString path_;
};

} // namespace ornik::fs
