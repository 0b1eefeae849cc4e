#pragma once

// Layout constants and codec helpers shared by the bundle writer and reader.

#include <QByteArray>
#include <QString>

namespace ornik::bundle {

inline constexpr char kMagic[8] = { 'O', 'R', 'N', 'I', 'K', 'P', 'R', 'J' };
inline constexpr quint32 kContainerRevision = 1;
// magic, revision, packed manifest length, manifest length, manifest digest
inline constexpr qint64 kHeaderBytes = 52;
inline constexpr qint64 kDigestBytes = 32;
// Largest manifest (packed or not) and largest file stored as zstd.
inline constexpr quint64 kMaxBlockBytes = 268435456;
// Raw blobs move in chunks of at most this many bytes.
inline constexpr qint64 kChunkBytes = 1048576;
inline constexpr int kZstdLevel = 10;

// One zstd frame of `input`; an empty, null array when zstd fails.
QByteArray compressBytes(const QByteArray& input, int level);

// Decompresses one frame into exactly `expectedSize` bytes. Any other outcome fails with "compressed
// block is corrupt" and leaves `out` as it was.
bool decompressBytes(const QByteArray& packed, quint64 expectedSize, QByteArray* out, QString* error);

// Sets `error` (when not null) and returns false.
bool fail(QString* error, const QString& text);

} // namespace ornik::bundle
