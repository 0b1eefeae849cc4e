#pragma once

#include <QStringList>

namespace ornik {

// The package folders directly below a search folder: absolute paths of its sub-folders (and links to
// folders), hidden ones left out, sorted by name with case-sensitive comparison ("B" before "a").
// Empty for an empty path or a folder that does not exist.
QStringList packageFoldersIn(const QString& searchFolder);

} // namespace ornik
