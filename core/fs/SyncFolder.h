#pragma once

#include <QString>

namespace ornik::fs {

// Flushes the folder at `path` to disk, so that a rename into it outlasts a power loss. Best effort: a
// folder that cannot be opened or flushed is left as it is.
void syncFolder(const QString& path);

} // namespace ornik::fs
