/*
 * Builds a file's identity from its stat data, by path or by open descriptor; failures give a
 * default-constructed value.
 */
#include "fs/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace ornik::fs {

namespace {

FileIdentity identityOf(const struct stat& status)
{
    // Directories, pipes and devices get no identity.
    if (!S_ISREG(status.st_mode))
        return {};
    // Widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
    const auto ns = [](const timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return {status.st_dev, status.st_ino, status.st_size, ns(status.st_ctim), ns(status.st_mtim), true};
}

} // namespace

FileIdentity FileIdentity::of(const QString& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link yields its target's identity.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return identityOf(status);
}

FileIdentity FileIdentity::ofOpen(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? identityOf(status) : FileIdentity{};
}

} // namespace ornik::fs
