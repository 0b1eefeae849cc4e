/*
 * Takes and drops a flock(2) lock through one descriptor, whose value is also the locked state. A
 * call to lock() first drops what is held, opens and locks the file, and stores the descriptor
 * only once the name still leads to that file.
 */
#include "fs/FileLock.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ornik::fs {

FileLock::~FileLock()
{
    unlock();
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , path_(std::move(other.path_))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        unlock();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

void FileLock::unlock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the only descriptor of the open file drops its flock
    fd_ = -1;
    path_.clear();
}

FileLock::Outcome FileLock::lock(const QString& path, Mode mode, bool wait)
{
    unlock();
    const QByteArray name = QFile::encodeName(path);
    // A symbolic link at the name fails the open. O_CLOEXEC keeps a program started by exec from
    // inheriting the descriptor and prolonging the lock.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno == ENOENT ? Outcome::Missing : Outcome::Failed;
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    int locked;
    do
        locked = ::flock(fd, operation);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Read before close(), which may overwrite errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Outcome::Busy : Outcome::Failed;
    }
    // Still the file under that name: a holder may have removed it while this one waited.
    struct stat held{};
    struct stat named{};
    if (::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino) {
        ::close(fd);
        return Outcome::Replaced;
    }
    fd_ = fd;
    path_ = path;
    return Outcome::Locked;
}

} // namespace ornik::fs
