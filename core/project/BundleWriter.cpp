#include "project/ProjectBundle.h"

#include "AppVersion.h"
#include "project/BlobRecord.h"
#include "project/BundleFileName.h"
#include "project/BundleFormat.h"
#include "project/Sha256.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <vector>

namespace ornik::bundle {

namespace {

// Reads `file` to its end into `bytes`, unless it holds more than `limit` bytes.
bool readUpTo(QFile& file, quint64 limit, QByteArray* bytes)
{
    QByteArray buffer(qsizetype(std::min(quint64(std::max<qint64>(file.size(), 0)), limit)) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    while (true) {
        if (filled == buffer.size()) {
            if (quint64(filled) > limit)
                return false;
            buffer.resize(qsizetype(std::min(quint64(filled) * 2, limit + 1)));
        }
        const qint64 got = file.read(buffer.data() + filled, buffer.size() - filled);
        if (got <= 0)
            break;
        filled += got;
    }
    buffer.truncate(filled);
    *bytes = std::move(buffer);
    return true;
}

// Phase 1: turns the embedded entries of `media` into blob records; nothing is written yet. Entries
// whose file cannot be stored become references.
bool collectBlobs(QList<MediaEntry>& media, QList<BlobRecord>* blobs, qint64* total, QString* error)
{
    QHash<QString, int> blobOfCanonicalPath;
    QSet<QString> takenNames;
    quint64 offset = 0;
    for (MediaEntry& entry : media) {
        entry.fileName.clear();
        entry.blob = -1;
        if (!entry.embedded)
            continue;
        const QFileInfo info(entry.originalPath);
        if (!info.isFile() || !info.isReadable()) {
            entry.embedded = false;
            continue;
        }
        const QString canonical = info.canonicalFilePath();
        if (const auto known = blobOfCanonicalPath.constFind(canonical); known != blobOfCanonicalPath.cend()) {
            entry.blob = known.value();
            entry.fileName = blobs->at(entry.blob).fileName;
            continue;
        }

        BlobRecord blob;
        blob.sourcePath = info.absoluteFilePath();
        blob.size = quint64(info.size());
        blob.compressed = shouldCompress(entry.role, blob.sourcePath, blob.size);
        if (blob.compressed) {
            QFile file(blob.sourcePath);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                entry.embedded = false;
                continue;
            }
            QByteArray bytes;
            if (readUpTo(file, kMaxBlockBytes, &bytes)) {
                blob.data = compressBytes(bytes, kZstdLevel);
                if (blob.data.isEmpty())
                    return fail(error, QStringLiteral("cannot compress %1").arg(info.fileName()));
                blob.sha256 = Sha256::of(bytes);
                blob.size = quint64(bytes.size());
            } else {
                // Grown past the zstd limit since it was measured: stored raw, at its present size.
                blob.compressed = false;
                blob.size = quint64(file.size());
            }
        }
        blob.storedSize = blob.compressed ? quint64(blob.data.size()) : blob.size;
        blob.offset = offset;
        offset += blob.storedSize;
        blob.fileName = bundleFileName(info.fileName(), takenNames);
        takenNames.insert(blob.fileName);

        entry.blob = int(blobs->size());
        entry.fileName = blob.fileName;
        blobOfCanonicalPath.insert(canonical, entry.blob);
        *total += qint64(blob.size);
        blobs->append(blob);
    }
    return true;
}

QString isoText(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

QJsonObject manifestObject(const WriteRequest& request, const QList<MediaEntry>& media, const QList<BlobRecord>& blobs)
{
    QJsonArray addons;
    for (const AddonRef& addon : request.addons) {
        addons.append(QJsonObject { { QStringLiteral("id"), addon.id }, { QStringLiteral("version"), addon.version },
            { QStringLiteral("name"), addon.name },
            { QStringLiteral("kinds"), QJsonArray::fromStringList(addon.kinds) } });
    }
    QJsonArray blobTable;
    for (const BlobRecord& blob : blobs) {
        blobTable.append(QJsonObject { { QStringLiteral("offset"), double(blob.offset) },
            { QStringLiteral("storedSize"), double(blob.storedSize) }, { QStringLiteral("size"), double(blob.size) },
            { QStringLiteral("codec"), blob.compressed ? QStringLiteral("zstd") : QStringLiteral("raw") } });
    }
    QJsonArray mediaArray;
    for (const MediaEntry& entry : media) {
        QJsonObject object { { QStringLiteral("originalPath"), entry.originalPath },
            { QStringLiteral("role"), mediaRoleToString(entry.role) },
            { QStringLiteral("storage"), entry.embedded ? QStringLiteral("embedded") : QStringLiteral("reference") } };
        if (entry.embedded) {
            object.insert(QStringLiteral("fileName"), entry.fileName);
            object.insert(QStringLiteral("blob"), entry.blob);
        }
        mediaArray.append(object);
    }
    return QJsonObject {
        { QStringLiteral("format"),
            QJsonObject { { QStringLiteral("version"), formatVersionString() },
                { QStringLiteral("app"), QStringLiteral("Ornik") },
                { QStringLiteral("appVersion"), QString::fromLatin1(kAppVersion) } } },
        { QStringLiteral("project"),
            QJsonObject { { QStringLiteral("id"), request.projectId }, { QStringLiteral("title"), request.title },
                { QStringLiteral("author"), request.author }, { QStringLiteral("description"), request.description },
                { QStringLiteral("createdAt"), isoText(request.createdAt) },
                { QStringLiteral("modifiedAt"), isoText(request.modifiedAt) } } },
        { QStringLiteral("addons"), addons },
        { QStringLiteral("blobs"), blobTable },
        { QStringLiteral("media"), mediaArray },
        { QStringLiteral("document"), request.document },
    };
}

// The 52-byte header; empty when the manifest digest cannot be computed.
QByteArray header(const QByteArray& json, const QByteArray& packed)
{
    const QByteArray digest = Sha256::of(json);
    if (digest.size() != kDigestBytes)
        return QByteArray();
    QByteArray bytes(kHeaderBytes - kDigestBytes, Qt::Uninitialized);
    char* at = bytes.data();
    std::copy(std::begin(kMagic), std::end(kMagic), at);
    qToLittleEndian<quint32>(kContainerRevision, at + 8);
    qToLittleEndian<quint32>(quint32(packed.size()), at + 12);
    qToLittleEndian<quint32>(quint32(json.size()), at + 16);
    return bytes + digest;
}

// Streams a raw blob's first `blob.size` bytes from its source into `out`; returns its digest in `digest`.
bool writeRawBlob(const BlobRecord& blob, QSaveFile& out, std::vector<char>& buffer, const Progress& progress,
    qint64 total, qint64* done, QByteArray* digest, QString* error)
{
    QFile source(blob.sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(error, QStringLiteral("cannot read %1").arg(blob.sourcePath));
    Sha256 hash;
    quint64 remaining = blob.size;
    while (remaining > 0) {
        const qint64 want = qint64(std::min<quint64>(remaining, buffer.size()));
        const qint64 got = source.read(buffer.data(), want);
        if (got <= 0)
            return fail(error, QStringLiteral("%1 changed while saving").arg(blob.sourcePath));
        hash.addData(QByteArrayView(buffer.data(), got));
        if (out.write(buffer.data(), got) != got)
            return fail(error, QStringLiteral("cannot write project data"));
        remaining -= quint64(got);
        *done += got;
        if (progress && !progress(*done, total))
            return fail(error, QStringLiteral("Cancelled"));
    }
    *digest = hash.result();
    if (digest->size() != kDigestBytes)
        return fail(error, QStringLiteral("cannot write project data"));
    return true;
}

} // namespace

bool write(const QString& path, const WriteRequest& request, const Progress& progress, QString* error)
{
    QList<MediaEntry> media = request.media;
    QList<BlobRecord> blobs;
    qint64 total = 0;
    if (!collectBlobs(media, &blobs, &total, error))
        return false;

    const QByteArray json = QJsonDocument(manifestObject(request, media, blobs)).toJson(QJsonDocument::Compact);
    if (quint64(json.size()) > kMaxBlockBytes)
        return fail(error, QStringLiteral("project is too large to save"));
    const QByteArray packed = compressBytes(json, kZstdLevel);
    if (packed.isEmpty())
        return fail(error, QStringLiteral("cannot compress the project manifest"));
    // Readers refuse a packed manifest above the limit too.
    if (quint64(packed.size()) > kMaxBlockBytes)
        return fail(error, QStringLiteral("project is too large to save"));

    const QString targetName = QFileInfo(path).fileName();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1").arg(targetName));
    const QByteArray head = header(json, packed);
    if (head.isEmpty() || out.write(head) != head.size() || out.write(packed) != packed.size())
        return fail(error, QStringLiteral("cannot write the project manifest"));

    QByteArray digests;
    digests.reserve(qsizetype(blobs.size() * kDigestBytes));
    std::vector<char> buffer;
    qint64 done = 0;
    for (const BlobRecord& blob : std::as_const(blobs)) {
        if (blob.compressed) {
            if (blob.sha256.size() != kDigestBytes || out.write(blob.data) != blob.data.size())
                return fail(error, QStringLiteral("cannot write project data"));
            digests += blob.sha256;
            done += qint64(blob.size);
            if (progress && !progress(done, total))
                return fail(error, QStringLiteral("Cancelled"));
            continue;
        }
        if (buffer.empty())
            buffer.resize(size_t(kChunkBytes));
        QByteArray digest;
        if (!writeRawBlob(blob, out, buffer, progress, total, &done, &digest, error))
            return false;
        digests += digest;
    }
    if (out.write(digests) != digests.size())
        return fail(error, QStringLiteral("cannot write project data"));
    if (!out.commit())
        return fail(error, QStringLiteral("cannot finish writing %1").arg(targetName));
    return true;
}

} // namespace ornik::bundle
