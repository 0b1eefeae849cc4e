#include "project/ProjectBundle.h"
#include "project/BundleDigests.h"

#include "fs/SafePath.h"
#include "project/BlobRecord.h"
#include "project/BundleFormat.h"
#include "project/Sha256.h"
#include "project/VerifiedDigests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <zstd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace ornik::bundle {

namespace {

// Blob table numbers are JSON doubles; only whole numbers up to here are taken, and so are their sums.
constexpr quint64 kMaxWholeNumber = quint64(1) << 53;

// No real media or project JSON shrinks this much: more than this many unpacked bytes per byte of the
// file is a bomb, not a project. Below the floors, any ratio is taken.
constexpr quint64 kMaxUnpackRatio = 1000;
constexpr quint64 kManifestRatioFloorBytes = 16 * 1024 * 1024;
constexpr quint64 kMediaRatioFloorBytes = 256 * 1024 * 1024;
// Free space kept on the target's disk after an extraction.
constexpr qint64 kFreeSpaceMarginBytes = 64 * 1024 * 1024;

// Where a blob lands inside the target folder: a folder named after its SHA-256 (hexadecimal), holding
// the file under its name from the bundle.
QString contentRelativePath(const QByteArray& digest, const QString& fileName)
{
    return QString::fromLatin1(digest.toHex()) + QLatin1Char('/') + fileName;
}

QString megabytes(quint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 0);
}

// A JSON number that is a whole number in 0 … 2^53; anything else (missing, negative, fractional, huge)
// is refused before it is converted.
bool readWholeNumber(const QJsonValue& value, quint64* number)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!(d >= 0.0 && d <= double(kMaxWholeNumber)) || std::floor(d) != d)
        return false;
    *number = quint64(d);
    return true;
}

// The "blob" index of a media entry; -1 when absent or not a whole number that an int holds.
int readBlobIndex(const QJsonValue& value)
{
    quint64 index = 0;
    if (!readWholeNumber(value, &index) || index > quint64(std::numeric_limits<int>::max()))
        return -1;
    return int(index);
}

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

QDateTime isoTime(const QJsonObject& object, const char* key)
{
    return QDateTime::fromString(text(object, key), Qt::ISODate);
}

// The major number of a format version: the decimal integer before the first "."; 0 when there is none.
int formatMajor(const QString& version)
{
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok ? major : 0;
}

void readProject(const QJsonObject& manifest, BundleInfo* info)
{
    const QJsonObject format = manifest.value(QLatin1String("format")).toObject();
    info->formatVersion = text(format, "version");
    info->appVersion = text(format, "appVersion");
    const QJsonObject project = manifest.value(QLatin1String("project")).toObject();
    info->projectId = text(project, "id");
    info->title = text(project, "title");
    info->author = text(project, "author");
    info->description = text(project, "description");
    info->createdAt = isoTime(project, "createdAt");
    info->modifiedAt = isoTime(project, "modifiedAt");
    const QJsonArray addons = manifest.value(QLatin1String("addons")).toArray();
    for (const QJsonValue& value : addons) {
        const QJsonObject object = value.toObject();
        AddonRef addon;
        addon.id = text(object, "id");
        addon.version = text(object, "version");
        addon.name = text(object, "name");
        for (const QJsonValue& kind : object.value(QLatin1String("kinds")).toArray())
            addon.kinds.append(kind.toString());
        info->addons.append(addon);
    }
}

bool readBlobTable(const QJsonArray& table, QList<BlobRecord>* blobs, QString* error)
{
    quint64 runningOffset = 0;
    for (const QJsonValue& value : table) {
        const QJsonObject object = value.toObject();
        BlobRecord blob;
        if (!readWholeNumber(object.value(QLatin1String("offset")), &blob.offset)
            || !readWholeNumber(object.value(QLatin1String("storedSize")), &blob.storedSize)
            || !readWholeNumber(object.value(QLatin1String("size")), &blob.size)
            || runningOffset + blob.storedSize > kMaxWholeNumber)
            return fail(error, QStringLiteral("project blob table is implausible"));
        if (blob.offset != runningOffset)
            return fail(error, QStringLiteral("project blob table is not contiguous"));
        blob.compressed = text(object, "codec") == QLatin1String("zstd");
        if (blob.compressed && blob.size > kMaxBlockBytes)
            return fail(error, QStringLiteral("project blob table is implausible"));
        runningOffset += blob.storedSize;
        blobs->append(blob);
    }
    return true;
}

bool readMedia(const QJsonArray& media, const QList<BlobRecord>& blobs, BundleInfo* info, QString* error)
{
    // One extracted name per blob and one blob per name: two files must never meet at one path.
    QHash<QString, int> blobOfName;
    QHash<int, QString> nameOfBlob;
    for (const QJsonValue& value : media) {
        const QJsonObject object = value.toObject();
        MediaEntry entry;
        entry.originalPath = text(object, "originalPath");
        entry.fileName = text(object, "fileName");
        entry.role = mediaRoleFromString(text(object, "role"));
        entry.embedded = text(object, "storage") == QLatin1String("embedded");
        entry.blob = readBlobIndex(object.value(QLatin1String("blob")));
        if (entry.embedded) {
            if (entry.blob < 0 || entry.blob >= blobs.size())
                return fail(error, QStringLiteral("project media entry names no blob"));
            if (!fs::isSafeFileName(entry.fileName)) {
                return fail(error, QStringLiteral("This project wasn\u2019t opened: it holds a file named \u201c%1\u201d, "
                                                  "which could be written outside its folder.")
                                       .arg(entry.fileName));
            }
            const auto named = blobOfName.constFind(entry.fileName);
            const auto blobName = nameOfBlob.constFind(entry.blob);
            if ((named != blobOfName.cend() && named.value() != entry.blob)
                || (blobName != nameOfBlob.cend() && blobName.value() != entry.fileName))
                return fail(error, QStringLiteral("%1 is corrupt in this project").arg(entry.fileName));
            blobOfName.insert(entry.fileName, entry.blob);
            nameOfBlob.insert(entry.blob, entry.fileName);
            info->embeddedBytes += qint64(blobs.at(entry.blob).size);
        }
        info->media.append(entry);
    }
    return true;
}

// Opens `file` on `path`, checks the container and parses the manifest, stopping at the first failure.
// Reads the header and the packed manifest only; the file stays open for the extractor.
bool readAll(
    const QString& path, QFile* file, BundleInfo* info, QList<BlobRecord>* blobs, qint64* dataStart, QString* error)
{
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open %1").arg(QFileInfo(path).fileName()));
    const QByteArray head = file->read(kHeaderBytes);
    if (head.size() != kHeaderBytes)
        return fail(error, QStringLiteral("This file is not an Ornik project."));
    if (std::memcmp(head.constData(), kMagic, sizeof kMagic) != 0)
        return fail(error, QStringLiteral("This file is not an Ornik project."));
    if (qFromLittleEndian<quint32>(head.constData() + 8) != kContainerRevision)
        return fail(error, QStringLiteral("unsupported container revision"));
    const quint32 packedBytes = qFromLittleEndian<quint32>(head.constData() + 12);
    const quint32 manifestBytes = qFromLittleEndian<quint32>(head.constData() + 16);
    if (packedBytes == 0 || packedBytes > kMaxBlockBytes || manifestBytes > kMaxBlockBytes
        || manifestBytes > std::max(kManifestRatioFloorBytes, quint64(packedBytes) * kMaxUnpackRatio))
        return fail(error, QStringLiteral("project manifest has an implausible size"));
    // Checked first so that a short file costs no buffer of the claimed size.
    if (file->size() - kHeaderBytes < qint64(packedBytes))
        return fail(error, QStringLiteral("project file is truncated"));
    const QByteArray packed = file->read(qint64(packedBytes));
    if (packed.size() != qint64(packedBytes))
        return fail(error, QStringLiteral("project file is truncated"));
    *dataStart = kHeaderBytes + qint64(packedBytes);
    QByteArray json;
    if (!decompressBytes(packed, manifestBytes, &json, error))
        return false;
    if (Sha256::of(json) != head.mid(kHeaderBytes - kDigestBytes))
        return fail(error, QStringLiteral("project manifest is corrupt"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject())
        return fail(error, QStringLiteral("project manifest is not valid JSON: %1").arg(parseError.errorString()));
    const QJsonObject manifest = document.object();

    BundleInfo read;
    readProject(manifest, &read);
    const int major = formatMajor(read.formatVersion);
    if (major <= 0)
        return fail(error, QStringLiteral("project manifest has no format version"));
    if (major > 1) {
        return fail(error,
            QStringLiteral("this project was saved by a newer version of Ornik (format %1) \u2014 update to open it")
                .arg(read.formatVersion));
    }
    QList<BlobRecord> table;
    if (!readBlobTable(manifest.value(QLatin1String("blobs")).toArray(), &table, error))
        return false;
    if (!readMedia(manifest.value(QLatin1String("media")).toArray(), table, &read, error))
        return false;
    read.document = manifest.value(QLatin1String("document")).toObject();
    if (read.document.isEmpty())
        return fail(error, QStringLiteral("project file contains no timeline"));
    quint64 expectedSize = quint64(*dataStart) + quint64(table.size()) * quint64(kDigestBytes);
    for (const BlobRecord& blob : std::as_const(table))
        expectedSize += blob.storedSize;
    if (quint64(file->size()) != expectedSize)
        return fail(error, QStringLiteral("project file is truncated or has trailing data"));
    quint64 unpackedBytes = 0;
    for (const BlobRecord& blob : std::as_const(table))
        unpackedBytes = std::min(kMaxWholeNumber, unpackedBytes + blob.size);
    if (unpackedBytes > std::max(kMediaRatioFloorBytes, quint64(file->size()) * kMaxUnpackRatio))
        return fail(error, QStringLiteral("project media are far larger than the file that holds them"));

    *info = std::move(read);
    *blobs = std::move(table);
    return true;
}

// Everything one extract call shares between its blobs.
struct Extraction
{
    Extraction(QFile& bundleFile, const Progress& progressCallback, QString* errorText, qint64 totalBytes)
        : bundle(bundleFile)
        , progress(progressCallback)
        , error(errorText)
        , total(totalBytes)
    {
    }

    QFile& bundle;
    const Progress& progress;
    QString* error;
    qint64 total;
    qint64 done = 0;
    std::vector<char> buffer; // raw chunks, allocated on first use

    bool report()
    {
        if (progress && !progress(done, total))
            return fail(error, QStringLiteral("Cancelled"));
        return true;
    }

    // Writes a zstd blob whole into `out` and hashes it.
    bool writeCompressed(const BlobRecord& blob, const QString& name, QSaveFile& out, Sha256& hash)
    {
        // No single frame of `size` bytes is larger than this; a larger claim would only cost memory.
        if (blob.storedSize > ZSTD_compressBound(size_t(blob.size)))
            return fail(error, QStringLiteral("compressed block is corrupt"));
        const QByteArray packed = bundle.read(qint64(blob.storedSize));
        if (quint64(packed.size()) != blob.storedSize)
            return fail(error, QStringLiteral("project file is truncated"));
        QByteArray bytes;
        if (!decompressBytes(packed, blob.size, &bytes, error))
            return false;
        hash.addData(bytes);
        if (out.write(bytes) != bytes.size())
            return fail(error, QStringLiteral("cannot write %1").arg(name));
        done += bytes.size();
        return report();
    }

    // Streams a raw blob into `out` in chunks of at most 1 MiB, hashing each.
    bool writeRaw(const BlobRecord& blob, const QString& name, QSaveFile& out, Sha256& hash)
    {
        if (buffer.empty())
            buffer.resize(size_t(kChunkBytes));
        quint64 remaining = blob.size;
        while (remaining > 0) {
            const qint64 got = bundle.read(buffer.data(), qint64(std::min<quint64>(remaining, buffer.size())));
            if (got <= 0)
                return fail(error, QStringLiteral("project file is truncated"));
            hash.addData(QByteArrayView(buffer.data(), got));
            if (out.write(buffer.data(), got) != got)
                return fail(error, QStringLiteral("cannot write %1").arg(name));
            done += got;
            remaining -= quint64(got);
            if (!report())
                return false;
        }
        return true;
    }

    // Writes one blob to `destination` under a save file that is committed only when its digest matches.
    bool writeBlob(const BlobRecord& blob, qint64 dataStart, const QByteArray& digest, const QString& name,
        const QString& destination)
    {
        if (!bundle.seek(dataStart + qint64(blob.offset)))
            return fail(error, QStringLiteral("project file is truncated"));
        QSaveFile out(destination);
        if (!out.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot write %1").arg(name));
        Sha256 hash;
        if (blob.compressed ? !writeCompressed(blob, name, out, hash) : !writeRaw(blob, name, out, hash))
            return false;
        if (hash.result() != digest)
            return fail(error, QStringLiteral("%1 is corrupt in this project").arg(name));
        if (!out.commit())
            return fail(error, QStringLiteral("cannot finish writing %1").arg(name));
        return true;
    }
};

// The digest table of a bundle that readAll accepted: 32 bytes per blob, in blob order.
bool readDigestTable(QFile& bundle, const QList<BlobRecord>& blobs, qint64 dataStart, QByteArray* digests, QString* error)
{
    const qint64 digestStart
        = blobs.isEmpty() ? dataStart : dataStart + qint64(blobs.constLast().offset + blobs.constLast().storedSize);
    const qint64 digestBytes = qint64(blobs.size()) * kDigestBytes;
    if (!bundle.seek(digestStart))
        return fail(error, QStringLiteral("project file is truncated"));
    *digests = bundle.read(digestBytes);
    if (digests->size() != digestBytes)
        return fail(error, QStringLiteral("project file is truncated"));
    return true;
}

} // namespace

std::optional<QSet<QByteArray>> embeddedDigests(const QString& path, QString* error)
{
    QFile file;
    BundleInfo info;
    QList<BlobRecord> blobs;
    qint64 dataStart = 0;
    QByteArray digests;
    if (!readAll(path, &file, &info, &blobs, &dataStart, error) || !readDigestTable(file, blobs, dataStart, &digests, error))
        return std::nullopt;
    QSet<QByteArray> used;
    for (const MediaEntry& entry : std::as_const(info.media)) {
        if (entry.embedded)
            used.insert(digests.mid(qsizetype(entry.blob) * kDigestBytes, kDigestBytes));
    }
    return used;
}

std::optional<BundleInfo> readManifest(const QString& path, QString* error)
{
    QFile file;
    BundleInfo info;
    QList<BlobRecord> blobs;
    qint64 dataStart = 0;
    if (!readAll(path, &file, &info, &blobs, &dataStart, error))
        return std::nullopt;
    return info;
}

bool extract(const QString& bundlePath, const QString& targetDir, const Progress& progress,
    QHash<QString, QString>* originalToExtracted, QString* error, QHash<QString, QByteArray>* extractedDigests)
{
    QFile bundle;
    BundleInfo info;
    QList<BlobRecord> blobs;
    qint64 dataStart = 0;
    if (!readAll(bundlePath, &bundle, &info, &blobs, &dataStart, error))
        return false;
    if (!QDir().mkpath(targetDir))
        return fail(error, QStringLiteral("cannot create %1").arg(targetDir));

    QByteArray digests;
    if (!readDigestTable(bundle, blobs, dataStart, &digests, error))
        return false;
    const auto digestOf = [&digests](int blob) { return digests.mid(qsizetype(blob) * kDigestBytes, kDigestBytes); };

    // The blobs to handle, once each, with the first entry that names them.
    const QDir target(targetDir);
    const auto relativePath = [&](const MediaEntry& entry) { return contentRelativePath(digestOf(entry.blob), entry.fileName); };
    QList<const MediaEntry*> firstEntries;
    QSet<int> handled;
    quint64 newBytes = 0;
    for (const MediaEntry& entry : std::as_const(info.media)) {
        if (!entry.embedded || handled.contains(entry.blob))
            continue;
        handled.insert(entry.blob);
        firstEntries.append(&entry);
        const QString relative = relativePath(entry);
        const QFileInfo existing(target.filePath(relative));
        // A link would lead the write (or the kept copy) out of the target folder.
        if (existing.isSymLink() || QFileInfo(existing.path()).isSymLink())
            return fail(error, QStringLiteral("cannot write %1").arg(entry.fileName));
        if (!existing.isFile() || quint64(existing.size()) != blobs.at(entry.blob).size)
            newBytes += blobs.at(entry.blob).size;
    }
    const qint64 available = QStorageInfo(targetDir).bytesAvailable();
    if (available >= 0 && newBytes > 0 && qint64(newBytes) > available - kFreeSpaceMarginBytes) {
        return fail(error, QStringLiteral("not enough free space to unpack this project (%1 MB needed, %2 MB free)")
                               .arg(megabytes(newBytes), megabytes(quint64(std::max<qint64>(available, 0)))));
    }

    // New files are written into a staging folder beside the target and moved into place only once
    // every blob has passed its digest, so a failed open leaves the target as it was.
    const QString cleanTarget = target.absolutePath();
    QTemporaryDir staging(cleanTarget + QStringLiteral(".staging-XXXXXX"));
    if (!staging.isValid())
        return fail(error, QStringLiteral("cannot create %1").arg(targetDir));
    const QString recordPath = VerifiedDigests::recordPathFor(cleanTarget);
    VerifiedDigests record = VerifiedDigests::load(recordPath);
    struct Staged
    {
        QString stagedPath;
        QString relative;
        QString name;
        QByteArray digest;
    };
    QList<Staged> staged;

    Extraction run(bundle, progress, error, info.embeddedBytes);
    for (const MediaEntry* entry : std::as_const(firstEntries)) {
        const BlobRecord& blob = blobs.at(entry->blob);
        const QByteArray digest = digestOf(entry->blob);
        const QString relative = relativePath(*entry);
        const QString destination = target.filePath(relative);
        const QFileInfo existing(destination);
        // A file already there is kept only when it is the very file the bundle holds.
        if (existing.isFile() && quint64(existing.size()) == blob.size
            && record.digestOf(relative, destination) == digest) {
            run.done += qint64(blob.size);
            if (!run.report())
                return false;
            continue;
        }
        const QString stagedPath = staging.filePath(QString::number(entry->blob));
        if (!run.writeBlob(blob, dataStart, digest, entry->fileName, stagedPath))
            return false;
        staged.append({stagedPath, relative, entry->fileName, digest});
    }
    for (const Staged& file : std::as_const(staged)) {
        const QString destination = target.filePath(file.relative);
        if (!QDir().mkpath(QFileInfo(destination).path())
            || std::rename(QFile::encodeName(file.stagedPath).constData(), QFile::encodeName(destination).constData())
                != 0)
            return fail(error, QStringLiteral("cannot finish writing %1").arg(file.name));
        record.remember(file.relative, destination, file.digest);
    }
    record.save(recordPath);
    for (const MediaEntry& entry : std::as_const(info.media)) {
        if (!entry.embedded)
            continue;
        const QString destination = target.filePath(relativePath(entry));
        if (originalToExtracted)
            originalToExtracted->insert(entry.originalPath, destination);
        if (extractedDigests)
            extractedDigests->insert(destination, digestOf(entry.blob));
    }
    return true;
}

} // namespace ornik::bundle
