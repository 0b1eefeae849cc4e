/*
 * Builds a file's stamp from a single stat call, following symbolic links to their target.
 */
#include "media/MediaFileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace ornik {

MediaFileStamp MediaFileStamp::of(const QString& path)
{
    struct stat info {};
    // An empty path or failed stat yields the default stamp, so two such results compare equal.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    MediaFileStamp stamp;
    stamp.exists = true;
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    // Widened before multiplying: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    return stamp;
}

} // namespace ornik
