#pragma once

#include <QFile>
#include <QString>

namespace ornik::fs {

enum class RegularOpen {
    Opened,
    NotRegular, // a pipe, device, socket or folder stands at the path
    Failed,     // missing or not readable
};

// Opens `path` read-only (unbuffered) into `file` only when it is a regular file. The open itself never
// waits: a pipe without a writer or a device is refused instead of blocking the caller. Thread: any.
RegularOpen openRegularFile(QFile& file, const QString& path);

} // namespace ornik::fs
