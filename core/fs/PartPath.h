#pragma once

#include <QString>

namespace ornik::fs {

// The name a file is written under until it is complete: `target` followed by ".part". When that name
// would be longer than its folder allows (a target name of 251 bytes or more on most file systems),
// the name is cut at a character boundary and followed by "~", 16 hex digits of a hash of the whole
// target name and ".part", so that it fits and stays one name per target.
QString partPathFor(const QString& target);

// Whether the file name of `path` is no longer than its folder allows (in bytes).
bool nameFits(const QString& path);

} // namespace ornik::fs
