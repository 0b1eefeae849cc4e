/*
 * Packs and unpacks single zstd frames held wholly in memory, and gives the bundle code one way to
 * fail with a message. The caller supplies the unpacked size, which sets the buffer and must match
 * the result exactly.
 */
#include "project/BundleFormat.h"

#include <zstd.h>

namespace ornik::bundle {

QByteArray compressBytes(const QByteArray& input, int level)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(input.size()))), Qt::Uninitialized);
    const size_t written
        = ZSTD_compress(out.data(), size_t(out.size()), input.constData(), size_t(input.size()), level);
    if (ZSTD_isError(written))
        return QByteArray();
    out.truncate(qsizetype(written));
    // Zstd blobs are held until they are written: give back the unused part of the bound.
    out.squeeze();
    return out;
}

bool decompressBytes(const QByteArray& packed, quint64 expectedSize, QByteArray* out, QString* error)
{
    // Checked before the buffer exists, so a corrupt size claim costs no memory.
    if (expectedSize > kMaxBlockBytes)
        return fail(error, QStringLiteral("compressed block is corrupt"));
    QByteArray bytes(qsizetype(expectedSize), Qt::Uninitialized);
    const size_t produced
        = ZSTD_decompress(bytes.data(), size_t(bytes.size()), packed.constData(), size_t(packed.size()));
    // A frame holding fewer bytes than claimed decodes without a zstd error, hence the second
    // test.
    if (ZSTD_isError(produced) || produced != expectedSize)
        return fail(error, QStringLiteral("compressed block is corrupt"));
    *out = std::move(bytes);
    return true;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace ornik::bundle
