#pragma once

#include <QSet>
#include <QString>

namespace ornik::bundle {

// The name under which a file called `sourceName` is stored in a bundle, given the names `taken` by
// earlier blobs: '/', '\\' and ':' become '_', an empty name, "." and ".." become "media", and a taken name gets
// "-2", "-3", ... before its last suffix (clip.mp4 -> clip-2.mp4, notes -> notes-2, a.tar.gz ->
// a.tar-2.gz). The base name is shortened where needed, so the result is always one safe file name
// (fs::isSafeFileName) that is not in `taken`.
QString bundleFileName(const QString& sourceName, const QSet<QString>& taken);

} // namespace ornik::bundle
