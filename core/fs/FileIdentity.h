#pragma once

#include <QString>

#include <sys/types.h>

namespace ornik::fs {

// Which regular file stands at a path, and in what state: its device and inode, size and change times.
// Two identities are equal when the same file stands there unchanged. A file replaced through a save
// file (rename over the name) gets another identity even where the freed inode is taken again, since
// its change time moves too. Thread: any.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 changedNs = 0;
    qint64 modifiedNs = 0;
    bool exists = false; // a regular file stood there

    // The regular file at `path`, links followed; an empty identity for anything else or nothing.
    static FileIdentity of(const QString& path);
    // The open file `fd`; empty unless it is a regular file.
    static FileIdentity ofOpen(int fd);

    // The same file, whatever changed in it since.
    bool isSameFileAs(const FileIdentity& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }

    bool operator==(const FileIdentity&) const = default;
};

} // namespace ornik::fs
