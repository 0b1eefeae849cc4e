#pragma once

// The project bundle (".ornik"): a 52-byte header, one zstd frame of manifest JSON (metadata, add-ons,
// media, blob table and the project JSON), the embedded files back to back, then one SHA-256 per blob.
// Failures return false (or no value) and put a lower-case message without a full stop into `error`,
// which may be null. Every function may run on any thread; each call works on its own files.

#include "project/AddonRef.h"
#include "project/BundleInfo.h"
#include "project/MediaEntry.h"
#include "project/MediaRole.h"
#include "project/WriteRequest.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace ornik::bundle {

// Called on the working thread with the bytes handled so far and the total; false cancels ("Cancelled").
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The format version written into the manifest: "1.0.0".
QString formatVersionString();

// Whether a new blob is stored as one zstd frame rather than raw: never above 256 MiB, always for face
// tracks, otherwise by the file's suffix (json, txt, srt, vtt, xml, svg, wav, aiff, bmp; any case).
bool shouldCompress(MediaRole role, const QString& path, quint64 size);

// Writes a bundle of `request` through a save file, so `path` changes only when the new bundle is
// complete and flushed to disk (its folder too, after the rename). Every embedded entry is stored or
// the write fails: a file that is missing ("cannot save %1: the media file %2 is missing"), that cannot
// be read ("… cannot be read") or whose bytes differ from the entry's sha256 ("… has changed since the
// project was opened"; %1 = the target's file name, %2 = the absolute path) is never turned into a
// reference. Every file moves in 1 MiB chunks: zstd blobs are compressed into a spool file beside the
// target first, so memory stays bounded whatever the media; `progress` (may be empty) is called after
// each zstd blob and each raw chunk. `error` is left as it was on success.
bool write(const QString& path, const WriteRequest& request, const Progress& progress, QString* error);

// Checks the container and returns its manifest, without reading the embedded files. A manifest or a
// blob table that claims far more unpacked bytes than the file could hold is refused before anything
// is unpacked.
std::optional<BundleInfo> readManifest(const QString& path, QString* error);

// Checks the bundle as readManifest does, then writes every embedded file into `targetDir` (created when
// missing), each into a folder named after its SHA-256: "<targetDir>/<64 hex digits>/<fileName>". Copies
// of one project whose files share a name but not their bytes therefore never share a path, and no
// file in place is ever given other bytes. A file already there is kept only when its SHA-256 equals
// the blob's (digests verified before are remembered in "<targetDir>.digests.json" with the file's size
// and modification time); the others are written into a staging folder beside `targetDir`
// ("<targetDir>.staging-*"), checked against their digests, and moved into place only once every blob
// has passed, so a failure leaves `targetDir` as it was. Refused when the new files do not fit the disk
// with a margin. On success only: `originalToExtracted` (may be null) gets originalPath -> extracted
// path for every embedded entry, and `extractedDigests` (may be null) extracted path -> SHA-256.
bool extract(const QString& bundlePath, const QString& targetDir, const Progress& progress,
    QHash<QString, QString>* originalToExtracted, QString* error,
    QHash<QString, QByteArray>* extractedDigests = nullptr);

} // namespace ornik::bundle
