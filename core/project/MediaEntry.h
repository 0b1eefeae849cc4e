#pragma once

#include "project/MediaRole.h"

#include <QString>

namespace ornik::bundle {

// One media file of a project: embedded as a blob of the bundle, or referenced by its path.
struct MediaEntry
{
    QString originalPath; // the path by which the project refers to the file
    QString fileName; // embedded entries: the name the blob is extracted under; empty for references
    MediaRole role = MediaRole::Source;
    bool embedded = false;
    int blob = -1; // index into the blob table; -1 when the entry has no blob
};

} // namespace ornik::bundle
