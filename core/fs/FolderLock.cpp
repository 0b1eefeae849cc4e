#include "fs/FolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ornik::fs {

namespace {

// A sweep removes a folder while others wait for its lock; each removal costs a waiter one retry.
constexpr int kMaxAttempts = 16;

} // namespace

FolderLock::~FolderLock()
{
    unlock();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , folder_(std::move(other.folder_))
{
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        unlock();
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
    }
    return *this;
}

QString FolderLock::lockFileName()
{
    return QStringLiteral(".lock");
}

bool FolderLock::lockShared(const QString& folder)
{
    return lock(folder, false);
}

bool FolderLock::tryLockExclusive(const QString& folder)
{
    return lock(folder, true);
}

void FolderLock::unlock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the only descriptor of the open file drops its flock
    fd_ = -1;
    folder_.clear();
}

bool FolderLock::lock(const QString& folder, bool exclusive)
{
    unlock();
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(lockFileName()));
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (!exclusive && !QDir().mkpath(folder))
            return false;
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == ENOENT && !exclusive)
                continue; // the folder went between the mkpath and the open
            return false;
        }
        int locked;
        do
            locked = ::flock(fd, exclusive ? LOCK_EX | LOCK_NB : LOCK_SH);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            ::close(fd);
            return false;
        }
        // Still the file under that name: a sweep that held it may have removed it meanwhile.
        struct stat held{};
        struct stat named{};
        if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            fd_ = fd;
            folder_ = folder;
            return true;
        }
        ::close(fd);
        if (exclusive)
            return false;
    }
    return false;
}

} // namespace ornik::fs
