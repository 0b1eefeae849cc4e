#include "addons/AddonLock.h"

#include "addons/AddonFolders.h"

#include <QDir>
#include <QFile>

namespace ornik::addon {

namespace {

// Each lock file removed by its holder between another's open and flock costs that one a retry.
constexpr int kMaxAttempts = 16;

QString locksFolder()
{
    return QDir(addonsDir()).filePath(addonLocksFolderName());
}

} // namespace

AddonLock::~AddonLock()
{
    unlock();
}

bool AddonLock::tryLock(const QString& id)
{
    unlock();
    if (!isValidAddonId(id))
        return false;
    const QString path = QDir(locksFolder()).filePath(id);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (!QDir().mkpath(locksFolder()))
            return false;
        switch (file_.lock(path, fs::FileLock::Mode::Exclusive, false)) {
        case fs::FileLock::Outcome::Locked:
            return true;
        case fs::FileLock::Outcome::Missing: // the last holder removed the folder after this one made it
        case fs::FileLock::Outcome::Replaced: // the last holder removed the file after this one opened it
            continue;
        case fs::FileLock::Outcome::Busy:
        case fs::FileLock::Outcome::Failed:
            return false;
        }
    }
    return false;
}

void AddonLock::unlock()
{
    if (!file_.isLocked())
        return;
    // Removed while held, so the lock leaves nothing behind: whoever opened the file meanwhile finds it
    // replaced once it has the lock, and tries again on a new one.
    QFile::remove(file_.path());
    QDir().rmdir(locksFolder()); // only once it is empty
    file_.unlock();
}

QString AddonLock::busyMessage(const QString& name)
{
    return QStringLiteral("%1 is being installed or removed in another window. Try again once that is done.").arg(name);
}

} // namespace ornik::addon
