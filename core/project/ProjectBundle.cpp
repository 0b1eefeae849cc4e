/*
 * Supplies the format version text and decides from size, role and suffix, in that order, whether
 * a blob gets compressed.
 */
#include "project/ProjectBundle.h"

#include "project/BundleFormat.h"

#include <QFileInfo>
#include <QSet>

namespace ornik::bundle {

namespace {

constexpr int kFormatMajor = 1;
constexpr int kFormatMinor = 0;
constexpr int kFormatPatch = 0;

const QSet<QString>& compressibleSuffixes()
{
    static const QSet<QString> kCompressible { QStringLiteral("json"), QStringLiteral("txt"), QStringLiteral("srt"),
        QStringLiteral("vtt"), QStringLiteral("xml"), QStringLiteral("svg"), QStringLiteral("wav"),
        QStringLiteral("aiff"), QStringLiteral("bmp") };
    return kCompressible;
}

} // namespace

QString formatVersionString()
{
    return QStringLiteral("%1.%2.%3").arg(kFormatMajor).arg(kFormatMinor).arg(kFormatPatch);
}

bool shouldCompress(MediaRole role, const QString& path, quint64 size)
{
    // Tested first, so the size limit binds face tracks too; a blob of exactly kMaxBlockBytes
    // still qualifies.
    if (size > kMaxBlockBytes)
        return false;
    if (role == MediaRole::FaceTrack)
        return true;
    // Only the text after the last dot counts: take.json.MP4 gives mp4, which is not listed.
    return compressibleSuffixes().contains(QFileInfo(path).suffix().toLower());
}

} // namespace ornik::bundle
