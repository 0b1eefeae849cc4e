#pragma once

#include <QByteArray>
#include <QString>

namespace ornik::bundle {

// One stored file of a bundle. The writer fills every field; the reader only offset, storedSize, size
// and compressed.
struct BlobRecord
{
    QString sourcePath; // absolute path of the file to store
    QString fileName; // name of the file inside the bundle
    quint64 spoolOffset = 0; // zstd blobs: where the writer's spool holds the compressed bytes
    QByteArray sha256; // zstd blobs: digest of the uncompressed bytes
    QByteArray expectedSha256; // writer: the digest an entry requires of the stored bytes; empty: any
    quint64 offset = 0; // from the start of the data area
    quint64 storedSize = 0; // bytes in the data area
    quint64 size = 0; // length of the file itself
    bool compressed = false; // codec "zstd" when true, "raw" when false
};

} // namespace ornik::bundle
