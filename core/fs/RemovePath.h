#pragma once

#include <QString>

namespace ornik::fs {

// Removes a folder with its contents, or a file (a symbolic link itself, never what it points to);
// true when nothing is left at `path`, also when nothing was there.
bool removePath(const QString& path);

} // namespace ornik::fs
