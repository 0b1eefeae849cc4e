#pragma once

#include "fs/FileLock.h"

#include <QString>

#include <utility>

namespace ornik::addon {

// One add-on's lock, seen by every process of the program: flock(2) on addonsDir() + ".locks/<id>". An
// install holds it from before it writes anything of the add-on (its download included) until the
// registry has recorded it, a removal until the registry has forgotten it, so that two windows never
// unpack, replace or remove one add-on's folder at once and the registry entry always matches the files.
// Dropped when the object goes or the process ends; two objects of one process meet as two processes do.
// Its holder removes the lock file (and the folder, once empty) as it lets go, so locks leave nothing.
//
// Threads: one thread at a time per object; a lock may be moved to another thread.
class AddonLock
{
public:
    AddonLock() = default;
    ~AddonLock();
    AddonLock(AddonLock&&) noexcept = default;
    AddonLock& operator=(AddonLock&& other) noexcept
    {
        if (this != &other) {
            unlock();
            file_ = std::move(other.file_);
        }
        return *this;
    }
    AddonLock(const AddonLock&) = delete;
    AddonLock& operator=(const AddonLock&) = delete;

    // Takes the lock of `id` (an id that isValidAddonId accepts) only when no install or removal of it
    // holds it; false at once when one does, or when the lock file cannot be made. Drops any lock held
    // before.
    bool tryLock(const QString& id);
    void unlock();
    bool isLocked() const { return file_.isLocked(); }

    // What the user is told when the lock of the add-on named `name` is held elsewhere.
    static QString busyMessage(const QString& name);

private:
    fs::FileLock file_;
};

} // namespace ornik::addon
