#pragma once

#include "project/MediaRole.h"

#include <QByteArray>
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
    // Embedded entries given to the writer: the SHA-256 the stored bytes must have (the digest the
    // project recorded when it took the file in); empty when the file's bytes as they are now are stored.
    QByteArray sha256 = {};
};

} // namespace ornik::bundle
