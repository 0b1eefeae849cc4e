#pragma once

#include "model/Project.h"

#include <QStringList>

// The notices an open gives about what the project holds but cannot use: media paths that name something
// other than a regular file (a FIFO, a device, a socket, a folder), which nothing reads, and clip effects
// whose filter text is refused (FilterTextGuard, sizes bounded by the project's canvas), which draw
// nothing. Missing files are not named here. File-system checks only (no file is opened); any thread.
namespace OpenNotices {

QStringList of(const ornik::Project& project);

} // namespace OpenNotices
