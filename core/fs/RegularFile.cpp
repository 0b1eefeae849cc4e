#include "fs/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ornik::fs {

RegularOpen openRegularFile(QFile& file, const QString& path)
{
    // Without O_NONBLOCK opening a pipe waits for a writer; it is dropped again once the file is known
    // to be regular.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return RegularOpen::Failed;
    struct stat status{};
    RegularOpen outcome = RegularOpen::Opened;
    if (::fstat(fd, &status) != 0)
        outcome = RegularOpen::Failed;
    else if (!S_ISREG(status.st_mode))
        outcome = RegularOpen::NotRegular;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        outcome = RegularOpen::Failed;
    else if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        outcome = RegularOpen::Failed;
    if (outcome != RegularOpen::Opened)
        ::close(fd);
    return outcome;
}

} // namespace ornik::fs
