#pragma once

#include <QString>

#include <QtGlobal>

namespace ornik {

// What identifies one version of a file on disk: its inode, size and modification time (nanoseconds).
// A file that cannot be looked at has the stamp of a missing file. Two stamps are equal when the file
// was neither replaced nor rewritten in between.
struct MediaFileStamp
{
    bool exists = false;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // One stat() of `path` (relative paths against the current folder).
    static MediaFileStamp of(const QString& path);

    bool operator==(const MediaFileStamp&) const = default;
};

} // namespace ornik
