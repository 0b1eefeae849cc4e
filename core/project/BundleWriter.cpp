/*
 * Saves a project as one bundle file: header, packed manifest, blobs, then a table of their
 * digests. The work runs in a fixed order, because the manifest sits ahead of the blobs yet must
 * state their offsets and sizes. Media are measured first, and those to be compressed go into a
 * spool file; then the manifest is written, and the blobs follow from spool or source. The list of
 * blob records links these steps, and its order fixes blob indexes, offsets and digest table. The
 * target is replaced only by the final commit.
 */
#include "project/ProjectBundle.h"

#include "AppVersion.h"
#include "fs/RegularFile.h"
#include "fs/SyncFolder.h"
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
#include <QTemporaryFile>
#include <QtEndian>

#include <memory>
#include <vector>

#include <zstd.h>

#include <fcntl.h>
#include <unistd.h>

namespace ornik::bundle {

namespace {

// The system's reason for a failed open, as a lower-case phrase: "no such file or directory".
QString reasonOf(const QFileDevice& file)
{
    QString reason = file.errorString();
    // An empty string has no first character to change.
    if (!reason.isEmpty())
        reason[0] = reason.at(0).toLower();
    return reason;
}

// Lets the unique_ptr in spoolCompressed free the context on each of its early returns.
struct ZstdContextFree
{
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};

// How spoolCompressed ended. Its digest and lengths are set only for Ok; after the other results
// the spool may end in part of a frame, which the caller must cut off if it goes on.
enum class Spooled
{
    Ok,
    TooLarge, // more than kMaxBlockBytes to read: the file is stored raw
    // Not fatal at this point: collectBlobs falls back to raw storage, as for TooLarge.
    ReadFailed,
    CompressFailed,
    WriteFailed,
};

// Compresses what `source` holds as one zstd frame onto the end of `spool`, 1 MiB at a time, hashing what
// it reads; `readBytes` and `storedBytes` get the lengths. Memory stays at a few MiB whatever the file.
Spooled spoolCompressed(QFile& source, QFile& spool, QByteArray* sha256, quint64* readBytes, quint64* storedBytes)
{
    const std::unique_ptr<ZSTD_CCtx, ZstdContextFree> context(ZSTD_createCCtx());
    if (!context || ZSTD_isError(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, kZstdLevel)))
        return Spooled::CompressFailed;
    std::vector<char> in(static_cast<size_t>(kChunkBytes));
    std::vector<char> out(ZSTD_CStreamOutSize());
    Sha256 hash;
    quint64 read = 0;
    quint64 stored = 0;
    // The end of the file shows only as a read of 0 bytes, so one extra pass closes the frame. A
    // file of 2.5 MiB read in full chunks takes four passes: 1 MiB, 1 MiB, 0.5 MiB and 0. An empty
    // file goes straight to the closing pass and still yields a frame.
    for (bool last = false; !last;) {
        const qint64 got = source.read(in.data(), qint64(in.size()));
        if (got < 0)
            return Spooled::ReadFailed;
        last = got == 0;
        read += quint64(got);
        // Counts what was really read, since the file may have grown after it was measured.
        // Exactly kMaxBlockBytes still passes, as it does in decompressBytes.
        if (read > kMaxBlockBytes)
            return Spooled::TooLarge;
        hash.addData(QByteArrayView(in.data(), got));
        ZSTD_inBuffer input{in.data(), size_t(got), 0};
        // One call may take only part of the input or fill the output buffer, so it is repeated
        // until this chunk is used up.
        for (;;) {
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            const size_t left
                = ZSTD_compressStream2(context.get(), &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(left))
                return Spooled::CompressFailed;
            if (spool.write(out.data(), qint64(output.pos)) != qint64(output.pos))
                return Spooled::WriteFailed;
            stored += output.pos;
            // While closing, zstd returns how many bytes it still has to flush, and 0 means the
            // frame is complete. Before that, the return value is only a hint, so the consumed
            // input decides.
            if (last ? left == 0 : input.pos == input.size)
                break;
        }
    }
    *sha256 = hash.result();
    *readBytes = read;
    *storedBytes = stored;
    return Spooled::Ok;
}

QString mediaFailure(const QString& targetName, const QString& sourcePath, const char* what)
{
    // `what` completes the sentence, as in "is missing". The three-argument arg() fills all places
    // in one pass, so a "%1" inside a path stays as it is.
    return QStringLiteral("cannot save %1: the media file %2 %3").arg(targetName, sourcePath, QLatin1String(what));
}

QString changedMedia(const QString& targetName, const QString& sourcePath)
{
    return mediaFailure(targetName, sourcePath, "has changed since the project was opened");
}

// Phase 1: turns the embedded entries of `media` into blob records; nothing is written yet. An embedded
// file that is missing, unreadable or not the bytes its entry requires fails the write.
// zstd blobs are compressed into `spool` (opened on first use), from which phase 3 copies them.
bool collectBlobs(QList<MediaEntry>& media, QList<BlobRecord>* blobs, qint64* total, QTemporaryFile& spool,
                  const QString& targetName, QString* error)
{
    // Keyed by canonical path, so entries that reach one file through different links share a
    // blob. If /w/b.mp4 links to /v/a.mp4 and a.mp4 comes first, both entries get its index and
    // the name a.mp4.
    QHash<QString, int> blobOfCanonicalPath;
    QSet<QString> takenNames;
    quint64 offset = 0;
    for (MediaEntry& entry : media) {
        // Values left from an earlier save must not survive; a referenced entry keeps the empty
        // name and -1.
        entry.fileName.clear();
        entry.blob = -1;
        if (!entry.embedded)
            continue;
        const QFileInfo info(entry.originalPath);
        if (!info.exists())
            return fail(error, mediaFailure(targetName, info.absoluteFilePath(), "is missing"));
        if (!info.isFile() || !info.isReadable())
            return fail(error, mediaFailure(targetName, info.absoluteFilePath(), "cannot be read"));
        const QString canonical = info.canonicalFilePath();
        if (const auto known = blobOfCanonicalPath.constFind(canonical); known != blobOfCanonicalPath.cend()) {
            entry.blob = known.value();
            BlobRecord& shared = (*blobs)[entry.blob];
            // The reader refuses a blob that appears under two names, so the first entry's name is
            // reused.
            entry.fileName = shared.fileName;
            if (!entry.sha256.isEmpty()) {
                // One file cannot be two sets of bytes; a zstd blob's bytes are already known.
                if ((!shared.expectedSha256.isEmpty() && shared.expectedSha256 != entry.sha256)
                    || (shared.compressed && shared.sha256 != entry.sha256))
                    return fail(error, changedMedia(targetName, shared.sourcePath));
                // A raw blob has not been read yet. If the first entry required no digest and this
                // one does, the demand is stored here and writeRawBlob checks it while streaming.
                shared.expectedSha256 = entry.sha256;
            }
            continue;
        }

        BlobRecord blob;
        blob.sourcePath = info.absoluteFilePath();
        blob.expectedSha256 = entry.sha256;
        // Provisional for a zstd blob: the count of bytes actually read replaces it below.
        blob.size = quint64(info.size());
        blob.compressed = shouldCompress(entry.role, blob.sourcePath, blob.size);
        if (blob.compressed) {
            QFile file;
            if (ornik::fs::openRegularFile(file, blob.sourcePath) != ornik::fs::RegularOpen::Opened)
                return fail(error, mediaFailure(targetName, blob.sourcePath, "cannot be read"));
            // Opened for the first zstd blob only, so a project with nothing to compress creates
            // no spool file.
            if (!spool.isOpen() && !spool.open())
                return fail(error, QStringLiteral("cannot write %1: %2").arg(targetName, reasonOf(spool)));
            // Frames lie end to end in the spool, so the current position is where this one
            // starts. It is separate from `offset`, which also counts raw blobs.
            blob.spoolOffset = quint64(spool.pos());
            quint64 readBytes = 0;
            switch (spoolCompressed(file, spool, &blob.sha256, &readBytes, &blob.storedSize)) {
            case Spooled::Ok:
                blob.size = readBytes;
                if (!blob.expectedSha256.isEmpty() && blob.sha256 != blob.expectedSha256)
                    return fail(error, changedMedia(targetName, blob.sourcePath));
                break;
            case Spooled::TooLarge:
            case Spooled::ReadFailed:
                // Grown past the zstd limit since it was measured (or unreadable now): stored raw, at its
                // present size; a read failure then shows in phase 3.
                if (!spool.resize(qint64(blob.spoolOffset)) || !spool.seek(qint64(blob.spoolOffset)))
                    return fail(error, QStringLiteral("cannot write %1").arg(targetName));
                // The partial frame has been cut off, so the next one starts at the same spool
                // offset. `sha256` was not set; the digest comes from writeRawBlob.
                blob.compressed = false;
                blob.size = quint64(file.size());
                break;
            case Spooled::CompressFailed:
                return fail(error, QStringLiteral("cannot compress %1").arg(info.fileName()));
            case Spooled::WriteFailed:
                return fail(error, QStringLiteral("cannot write %1").arg(targetName));
            }
        }
        if (!blob.compressed)
            blob.storedSize = blob.size;
        // Offsets count from the end of the packed manifest and leave no gaps, which readBlobTable
        // insists on. Stored sizes of 100 and 40 give offsets 0 and 100, and the next blob would
        // start at 140.
        blob.offset = offset;
        offset += blob.storedSize;
        // Different files may share a name, but the reader allows one blob per name: a second
        // clip.mp4 becomes clip-2.mp4.
        blob.fileName = bundleFileName(info.fileName(), takenNames);
        takenNames.insert(blob.fileName);

        // Taken before the append, so it equals the position the record is about to get.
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
    // UTC with whole seconds: 14:30 at +02:00 becomes 12:30:00Z. An invalid time becomes an empty
    // string, which the reader turns back into an invalid time.
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

// Needs the `media` and `blobs` that collectBlobs has filled in, because indexes, names, offsets
// and sizes are copied from them. Digests are left out: those of raw blobs are not known until
// their bytes are streamed, after the manifest is written.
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
        // JSON numbers are doubles, exact for whole numbers up to 2^53, which is also the reader's
        // limit.
        blobTable.append(QJsonObject { { QStringLiteral("offset"), double(blob.offset) },
            { QStringLiteral("storedSize"), double(blob.storedSize) }, { QStringLiteral("size"), double(blob.size) },
            { QStringLiteral("codec"), blob.compressed ? QStringLiteral("zstd") : QStringLiteral("raw") } });
    }
    QJsonArray mediaArray;
    for (const MediaEntry& entry : media) {
        QJsonObject object { { QStringLiteral("originalPath"), entry.originalPath },
            { QStringLiteral("role"), mediaRoleToString(entry.role) },
            { QStringLiteral("storage"), entry.embedded ? QStringLiteral("embedded") : QStringLiteral("reference") } };
        // A referenced file has no blob, so both keys are omitted and the reader gets -1 for the
        // index.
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
    // Taken over the unpacked JSON, because the reader compares it after decompressing.
    const QByteArray digest = Sha256::of(json);
    if (digest.size() != kDigestBytes)
        return QByteArray();
    // The fixed fields fill 20 bytes: 8 of magic, then three 32-bit numbers at 8, 12 and 16. The
    // 32-byte digest brings the header to 52.
    QByteArray bytes(kHeaderBytes - kDigestBytes, Qt::Uninitialized);
    char* at = bytes.data();
    std::copy(std::begin(kMagic), std::end(kMagic), at);
    qToLittleEndian<quint32>(kContainerRevision, at + 8);
    // write() has already refused lengths above kMaxBlockBytes, so the casts lose nothing. A
    // packed length of 300 is stored as 2C 01 00 00.
    qToLittleEndian<quint32>(quint32(packed.size()), at + 12);
    qToLittleEndian<quint32>(quint32(json.size()), at + 16);
    return bytes + digest;
}

// Streams a raw blob's first `blob.size` bytes from its source into `out`; returns its digest in `digest`.
// Bytes other than those the blob requires fail the write before anything is committed.
bool writeRawBlob(const BlobRecord& blob, QSaveFile& out, std::vector<char>& buffer, const Progress& progress,
    qint64 total, qint64* done, QByteArray* digest, const QString& targetName, QString* error)
{
    // Measured as a regular file in phase 1; something else in its place now would never end the read.
    QFile source;
    switch (ornik::fs::openRegularFile(source, blob.sourcePath)) {
    case ornik::fs::RegularOpen::Opened:
        break;
    case ornik::fs::RegularOpen::NotRegular:
        return fail(error, mediaFailure(targetName, blob.sourcePath, "cannot be read"));
    case ornik::fs::RegularOpen::Failed:
        return fail(error, QStringLiteral("cannot read %1").arg(blob.sourcePath));
    }
    Sha256 hash;
    // The manifest already states this size, so exactly that many bytes must follow. Bytes added
    // to the file since then are not copied; a file that became shorter fails below.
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
        // Asked after each chunk, so cancelling waits for at most 1 MiB more. Returning false
        // leaves the save file uncommitted.
        if (progress && !progress(*done, total))
            return fail(error, QStringLiteral("Cancelled"));
    }
    *digest = hash.result();
    // The reader finds a digest at blob index times 32, so one of another length would shift those
    // after it.
    if (digest->size() != kDigestBytes)
        return fail(error, QStringLiteral("cannot write project data"));
    if (!blob.expectedSha256.isEmpty() && *digest != blob.expectedSha256)
        return fail(error, changedMedia(targetName, blob.sourcePath));
    return true;
}

// Copies the stored bytes of a spooled zstd blob into `out`.
bool copySpooled(QFile& spool, const BlobRecord& blob, QSaveFile& out, std::vector<char>& buffer)
{
    // Phase 1 left the spool positioned at its end, so each copy has to seek to its own frame.
    if (!spool.seek(qint64(blob.spoolOffset)))
        return false;
    quint64 remaining = blob.storedSize;
    while (remaining > 0) {
        const qint64 got = spool.read(buffer.data(), qint64(std::min<quint64>(remaining, buffer.size())));
        if (got <= 0 || out.write(buffer.data(), got) != got)
            return false;
        remaining -= quint64(got);
    }
    return true;
}

} // namespace

bool write(const QString& path, const WriteRequest& request, const Progress& progress, QString* error)
{
    const QString targetName = QFileInfo(path).fileName();
    // A copy, because collectBlobs rewrites names and indexes while the caller's request stays
    // unchanged.
    QList<MediaEntry> media = request.media;
    QList<BlobRecord> blobs;
    qint64 total = 0;
    // Beside the target, where the save file goes too; removed when the write ends either way.
    QTemporaryFile spool(QFileInfo(path).absolutePath() + QStringLiteral("/.ornik-spool-XXXXXX"));
    if (!collectBlobs(media, &blobs, &total, spool, targetName, error))
        return false;

    const QByteArray json = QJsonDocument(manifestObject(request, media, blobs)).toJson(QJsonDocument::Compact);
    if (quint64(json.size()) > kMaxBlockBytes)
        return fail(error, QStringLiteral("project is too large to save"));
    const QByteArray packed = compressBytes(json, kZstdLevel);
    // Even empty input compresses to a frame of some bytes, so an empty result can only mean
    // failure.
    if (packed.isEmpty())
        return fail(error, QStringLiteral("cannot compress the project manifest"));
    // Readers refuse a packed manifest above the limit too.
    if (quint64(packed.size()) > kMaxBlockBytes)
        return fail(error, QStringLiteral("project is too large to save"));

    // Opened only after the media and the manifest have passed their checks. On a return before
    // commit(), QSaveFile discards its temporary file and an existing bundle stays as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(targetName, reasonOf(out)));
    const QByteArray head = header(json, packed);
    if (head.isEmpty() || out.write(head) != head.size() || out.write(packed) != packed.size())
        return fail(error, QStringLiteral("cannot write the project manifest"));

    QByteArray digests;
    digests.reserve(qsizetype(blobs.size() * kDigestBytes));
    std::vector<char> buffer;
    qint64 done = 0;
    for (const BlobRecord& blob : std::as_const(blobs)) {
        // Both copy functions read at most buffer.size() bytes at a time, so an empty buffer would
        // look like the end of the file.
        if (buffer.empty())
            buffer.resize(size_t(kChunkBytes));
        if (blob.compressed) {
            if (blob.sha256.size() != kDigestBytes || !copySpooled(spool, blob, out, buffer))
                return fail(error, QStringLiteral("cannot write project data"));
            digests += blob.sha256;
            // `total` adds up unpacked sizes, so progress does too: a 50 MiB file packed to 5 MiB
            // counts as 50, in a single step.
            done += qint64(blob.size);
            if (progress && !progress(done, total))
                return fail(error, QStringLiteral("Cancelled"));
            continue;
        }
        QByteArray digest;
        if (!writeRawBlob(blob, out, buffer, progress, total, &done, &digest, targetName, error))
            return false;
        // Appended in blob order, whichever way the blob was stored, to match the indexes in the
        // manifest.
        digests += digest;
    }
    // readDigestTable looks for the table right after the last blob's stored bytes. With no blobs
    // it is empty, and the bundle ends with the manifest.
    if (out.write(digests) != digests.size())
        return fail(error, QStringLiteral("cannot write project data"));
    // On disk before the rename, so that a power loss never leaves a short bundle under the file's name;
    // the folder after it, so that the rename itself lasts.
    if (!out.flush() || ::fdatasync(out.handle()) != 0)
        return fail(error, QStringLiteral("cannot finish writing %1").arg(targetName));
    if (!out.commit())
        return fail(error, QStringLiteral("cannot finish writing %1").arg(targetName));
    ornik::fs::syncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace ornik::bundle
