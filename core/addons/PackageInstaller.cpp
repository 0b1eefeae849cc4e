/*
 * Unpacks add-on packages and removes installed add-ons. A package is a header, JSON metadata, a
 * payload header, one zstd-compressed payload and a trailer with a SHA-256 digest and an Ed25519
 * signature of that digest. install() reads the file twice: the first pass hashes it and checks
 * digest and signature, the second hashes it again while PayloadWriter cuts the decompressed
 * stream into files in a staging folder, which takes the target's place last. readManifest() uses
 * the same header parser without those checks. Failures travel back as a false or empty result
 * plus an optional error text.
 */
#include "addons/PackageInstaller.h"

#include "addons/AddonFolders.h"
#include "addons/AddonLock.h"
#include "addons/AddonRegistry.h"
#include "addons/SigningPublicKey.h"
#include "fs/FileLock.h"
#include "fs/RemovePath.h"
#include "fs/ReplaceFolder.h"
#include "fs/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QtDebug>
#include <QtEndian>

#include <openssl/evp.h>
#include <zstd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ornik::addon {

namespace {

constexpr char kMagic[8] = { 'O', 'R', 'N', 'I', 'K', 'P', 'K', 'G' };
constexpr quint32 kFormatVersion = 1;
constexpr qint64 kHeaderBytes = 16;
constexpr qint64 kPayloadHeaderBytes = 16;
constexpr quint32 kMaxMetadataBytes = 64 * 1024 * 1024;
constexpr qint64 kChunkBytes = 1024 * 1024;
constexpr qint64 kDigestBytes = 32;
constexpr qint64 kSignatureBytes = 64;
constexpr qint64 kTrailerBytes = kDigestBytes + kSignatureBytes;
constexpr int kMaxPathLength = 512;
// Largest byte count a JSON number holds exactly; file table values and offsets stay within it.
constexpr quint64 kMaxByteCount = quint64(1) << 53;

// The result is false in every case, so a caller can report and leave in one return statement. A
// null `error` just drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

struct ZstdDCtxFree
{
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};
using ZstdDCtxPtr = std::unique_ptr<ZSTD_DCtx, ZstdDCtxFree>;

struct EvpPkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;

struct EvpMdCtxFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using EvpMdCtxPtr = std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree>;

// SHA-256 through libcrypto, which uses the CPU's SHA instructions; Qt 6.4's QCryptographicHash
// is several times slower. A failed step yields an empty result, which matches no stored digest.
class Sha256
{
public:
    Sha256()
        : m_context(EVP_MD_CTX_new())
    {
        reset();
    }

    // Also revives a hash after a failed step or a finished result(), because m_ok is set anew
    // here. PayloadWriter relies on that to use one context for all files.
    void reset() { m_ok = m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) == 1; }

    void addData(QByteArrayView data)
    {
        // After a failed step later data is ignored, so the failure lasts until reset() and shows
        // up as an empty result.
        m_ok = m_ok && EVP_DigestUpdate(m_context.get(), data.data(), size_t(data.size())) == 1;
    }

    // The digest of what was added; call once, then reset() before reuse.
    QByteArray result()
    {
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        const bool ok = m_ok && EVP_DigestFinal_ex(m_context.get(), bytes, &length) == 1;
        // A finalised context takes no more data; with the flag cleared, a second result() comes
        // back empty instead of using it again.
        m_ok = false;
        return ok ? QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)) : QByteArray();
    }

private:
    EvpMdCtxPtr m_context;
    bool m_ok = false;
};

// A JSON number that is a whole byte count in 0..2^53; anything else (negative, fractional, huge) is not.
bool readByteCount(const QJsonValue& value, quint64* count)
{
    // A missing value, or one that is not a number, reads as 0 here and is accepted as a count of
    // 0.
    const double d = value.toDouble(0.0);
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. The negated form turns NaN away too.
    if (!(d >= 0.0 && d <= double(kMaxByteCount)) || std::floor(d) != d)
        return false;
    *count = static_cast<quint64>(d);
    return true;
}

// Reads the package header and the metadata from the start of `file` into *info. When `digest` is
// given it is fed the 16 header bytes and the metadata bytes.
bool readHeader(QFile& file, PackageInfo* info, Sha256* digest, QString* error)
{
    const QByteArray header = file.read(kHeaderBytes);
    if (header.size() < kHeaderBytes)
        return fail(error, QStringLiteral("file is too short to be a .ornikpkg"));
    if (std::memcmp(header.constData(), kMagic, sizeof kMagic) != 0)
        return fail(error, QStringLiteral("not a .ornikpkg (bad magic)"));
    // After the 8 magic bytes come two little-endian 32-bit numbers: the format version at byte 8
    // and the metadata length at byte 12.
    const quint32 version = qFromLittleEndian<quint32>(header.constData() + 8);
    if (version != kFormatVersion) {
        return fail(error,
            QStringLiteral("package format version %1 is newer than this build understands \u2014 update Ornik")
                .arg(version));
    }
    const quint32 metadataBytes = qFromLittleEndian<quint32>(header.constData() + 12);
    if (metadataBytes == 0 || metadataBytes > kMaxMetadataBytes)
        return fail(error, QStringLiteral("implausible metadata length"));
    // Checked before reading so a short file does not cost a 64 MiB buffer.
    if (file.size() - file.pos() < qint64(metadataBytes))
        return fail(error, QStringLiteral("truncated metadata"));
    const QByteArray metadataText = file.read(metadataBytes);
    if (metadataText.size() < qint64(metadataBytes))
        return fail(error, QStringLiteral("truncated metadata"));
    // The raw bytes are hashed, not the parsed object, so the digest depends on the metadata
    // exactly as it is stored.
    if (digest) {
        digest->addData(header);
        digest->addData(metadataText);
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(metadataText, &parseError);
    if (!document.isObject())
        return fail(error, QStringLiteral("metadata is not valid JSON: %1").arg(parseError.errorString()));
    const QJsonObject metadata = document.object();
    // A missing schema reads as 0 and is refused like any other value than 1.
    if (metadata.value(QLatin1String("schema")).toInt(0) != 1)
        return fail(error, QStringLiteral("unsupported metadata schema"));

    // Filled on the side and copied to *info as the last step, so that a failure halfway leaves
    // the caller's object as it was.
    PackageInfo read;
    read.metadata = metadata;
    // An absent key or a value that is not a string gives an empty text. Only id and version are
    // required to be non-empty further down.
    const auto text = [&metadata](const char* key) { return metadata.value(QLatin1String(key)).toString(); };
    read.id = text("id");
    read.version = text("version");
    read.name = text("name");
    read.description = text("description");
    read.details = text("details");
    read.author = text("author");
    read.license = text("license");
    read.minAppVersion = text("minAppVersion");
    // install() compares this for equality with currentPlatform(), so " Linux-X64 " has to become
    // "linux-x64" first.
    read.platform = text("platform").trimmed().toLower();
    // The size is no reason to refuse a package; an unusable one is recorded as 0.
    if (!readByteCount(metadata.value(QLatin1String("installedSize")), &read.installedSize))
        read.installedSize = 0;
    if (read.id.isEmpty() || read.version.isEmpty())
        return fail(error, QStringLiteral("metadata is missing id or version"));

    const QJsonArray provides = metadata.value(QLatin1String("provides")).toArray();
    for (const QJsonValue& value : provides) {
        const QJsonObject entry = value.toObject();
        PackageProvide provide;
        provide.kind = entry.value(QLatin1String("kind")).toString();
        provide.root = entry.value(QLatin1String("root")).toString();
        provide.items = entry.value(QLatin1String("items")).toInt(0);
        // One bad entry refuses the whole package instead of being skipped.
        if (provide.kind.isEmpty() || !fs::isSafeRelativePath(provide.root, kMaxPathLength))
            return fail(error, QStringLiteral("invalid provides entry"));
        read.provides.append(provide);
    }
    if (read.provides.isEmpty())
        return fail(error, QStringLiteral("metadata declares no provides entries"));

    const QJsonArray files = metadata.value(QLatin1String("files")).toArray();
    // Each entry must start where the one before it ended: sizes 10, 0 and 5 need offsets 0, 10
    // and 10. PayloadWriter depends on this, as it never looks at the offsets and simply deals out
    // the stream in table order.
    quint64 runningOffset = 0;
    for (const QJsonValue& value : files) {
        const QJsonObject entry = value.toObject();
        PackageFile file;
        file.path = entry.value(QLatin1String("path")).toString();
        if (!fs::isSafeRelativePath(file.path, kMaxPathLength))
            return fail(error, QStringLiteral("unsafe file path in metadata: %1").arg(file.path));
        // A missing or shortened hash decodes to fewer than 32 bytes and fails the size check that
        // follows.
        file.sha256 = QByteArray::fromHex(entry.value(QLatin1String("sha256")).toString().toLatin1());
        if (file.sha256.size() != kDigestBytes)
            return fail(error, QStringLiteral("missing file hash for %1").arg(file.path));
        // The order of the tests matters: the two calls fill offset and size before these are
        // compared. Both operands of the sum are at most 2^53, so it cannot wrap around in 64
        // bits.
        if (!readByteCount(entry.value(QLatin1String("offset")), &file.offset)
            || !readByteCount(entry.value(QLatin1String("size")), &file.size) || file.offset != runningOffset
            || runningOffset + file.size > kMaxByteCount) {
            return fail(error, QStringLiteral("non-contiguous file table at %1").arg(file.path));
        }
        runningOffset += file.size;
        read.files.append(file);
    }
    if (read.files.isEmpty())
        return fail(error, QStringLiteral("metadata lists no files"));

    *info = read;
    return true;
}

// Feeds `count` bytes from the file's current position to `digest`, in chunks of `buffer`'s size.
bool hashBytes(QFile& file, quint64 count, std::vector<char>& buffer, Sha256& digest)
{
    // On success the file stands right behind the hashed bytes, which install() uses to go on
    // reading from there. `buffer` must not be empty, or no read could make progress.
    while (count > 0) {
        const qint64 want = qint64(std::min<quint64>(count, buffer.size()));
        const qint64 got = file.read(buffer.data(), want);
        // read() gives 0 at the end of the file and -1 on an error; both mean that fewer than
        // `count` bytes were there.
        if (got <= 0)
            return false;
        digest.addData(QByteArrayView(buffer.data(), got));
        count -= quint64(got);
    }
    return true;
}

// Plain Ed25519 (RFC 8032) over the 32 digest bytes, against the built-in key.
bool signatureIsValid(const QByteArray& digest, const QByteArray& signature)
{
    // The verify call below gets bare pointers with fixed lengths, so a shorter array must not get
    // that far.
    if (digest.size() != kDigestBytes || signature.size() != kSignatureBytes)
        return false;
    const EvpPkeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, kSigningPublicKey, 32));
    if (!key)
        return false;
    const EvpMdCtxPtr context(EVP_MD_CTX_new());
    if (!context)
        return false;
    // The digest type is null because Ed25519 does its own hashing inside; OpenSSL accepts it only
    // this way, together with the one-shot EVP_DigestVerify.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // The result is 1 for a match, 0 for a mismatch and possibly negative for other errors, so it
    // has to be compared with 1 and not used as a truth value.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               size_t(kSignatureBytes), reinterpret_cast<const unsigned char*>(digest.constData()),
               size_t(kDigestBytes))
        == 1;
}

// Hands decompressed payload bytes to the files of the table, in order, hashing each as it is written.
struct PayloadWriter
{
    QString root; // the staging folder
    // Not owned: it points into the PackageInfo of install(), which outlives the writer.
    const QList<PackageFile>* files = nullptr;
    int index = 0; // the file being written
    // Between calls, an open file means that the entry at `index` has been started and still needs
    // bytes; a closed one means that it has not been started.
    QFile file; // its output, closed between files
    Sha256 hash;
    qint64 written = 0; // bytes written to the current file

    bool openCurrent(const PackageFile& entry, QString* error)
    {
        const QString target = QDir(root).filePath(entry.path);
        const QString parent = QFileInfo(target).absolutePath();
        // mkpath also succeeds when the folder is already there, as it is for the second file of
        // the same folder.
        if (!QDir().mkpath(parent))
            return fail(error, QStringLiteral("cannot create %1").arg(parent));
        file.setFileName(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(error, QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
        hash.reset();
        written = 0;
        return true;
    }

    // Closes the current file, checks its digest and moves on to the next entry.
    bool finishCurrent(const PackageFile& entry, QString* error)
    {
        // Buffered bytes may fail to reach the disk only now. close() returns nothing, so without
        // this flush a full disk could go unnoticed.
        if (!file.flush())
            return fail(error, QStringLiteral("write failed: %1").arg(file.errorString()));
        file.close();
        // This compares the bytes handed to write(); the file is not read back.
        if (hash.result() != entry.sha256)
            return fail(error, QStringLiteral("checksum mismatch for %1").arg(entry.path));
        ++index;
        return true;
    }

    // Takes a block of any size and cuts it at file borders. With entries of 3, 0 and 5 bytes, a
    // block of 4 fills the first file, creates the empty second one and puts 1 byte into the
    // third, which stays open until later calls bring the other 4.
    bool consume(const char* data, qint64 size, QString* error)
    {
        while (true) {
            // With the table used up, any further byte is an error. This also stops a stream that
            // expands beyond the listed sizes while it is still being decompressed.
            if (index >= files->size()) {
                if (size > 0)
                    return fail(error, QStringLiteral("payload is larger than the file table"));
                return true;
            }
            const PackageFile& entry = files->at(index);
            // A size-0 entry is finished as soon as it is reached; others wait for bytes.
            if (size == 0 && (file.isOpen() || entry.size != 0))
                return true;
            if (!file.isOpen() && !openCurrent(entry, error))
                return false;
            // `written` never exceeds entry.size, so the unsigned subtraction cannot wrap. For a
            // size-0 entry the result is 0 and the file is finished without a write.
            const qint64 take = qint64(std::min<quint64>(quint64(size), entry.size - quint64(written)));
            if (take > 0) {
                if (file.write(data, take) != take)
                    return fail(error, QStringLiteral("write failed: %1").arg(file.errorString()));
                hash.addData(QByteArrayView(data, take));
                written += take;
                data += take;
                size -= take;
            }
            if (quint64(written) == entry.size && !finishCurrent(entry, error))
                return false;
        }
    }

    // After the payload: the entries not yet finished (trailing size-0 files) must need no more bytes.
    bool finishTrailing(QString* error)
    {
        // An empty compressed payload never reaches consume(), so its size-0 files are all created
        // here. A file that is still open and short of bytes ends in the error below.
        while (index < files->size()) {
            const PackageFile& entry = files->at(index);
            if (!file.isOpen() && !openCurrent(entry, error))
                return false;
            if (quint64(written) != entry.size)
                return fail(error, QStringLiteral("payload ended mid-file at %1").arg(entry.path));
            if (!finishCurrent(entry, error))
                return false;
        }
        return true;
    }
};

// Removes the staging folder when the install ends without being committed.
struct StagingGuard
{
    QString path;
    bool committed = false;

    ~StagingGuard()
    {
        if (!committed)
            QDir(path).removeRecursively();
    }
};

} // namespace

// Up to and including accept(), a failure leaves the disk untouched. Once the staging folder has
// been made, every early return removes it through StagingGuard, so no path needs its own
// clean-up.
bool install(const QString& packagePath, const QString& destDir, const InstallProgress& progress, PackageInfo* info,
    QString* error, const AcceptPackage& accept)
{
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open %1: %2").arg(packagePath, file.errorString()));

    Sha256 digest;
    PackageInfo package;
    // Leaves the file right behind the metadata, with everything read so far already in `digest`.
    if (!readHeader(file, &package, &digest, error))
        return false;
    const QString platform = currentPlatform();
    // Tested before the payload is hashed, so a package for another platform is turned down
    // without reading all of it.
    if (!package.platform.isEmpty() && package.platform != platform) {
        return fail(
            error, QStringLiteral("%1 is built for %2, but this is %3").arg(package.id, package.platform, platform));
    }

    const QByteArray payloadHeader = file.read(kPayloadHeaderBytes);
    if (payloadHeader.size() < kPayloadHeaderBytes)
        return fail(error, QStringLiteral("truncated payload header"));
    digest.addData(payloadHeader);
    // Two little-endian 64-bit numbers: the compressed size, then the size after decompression.
    const quint64 compressedBytes = qFromLittleEndian<quint64>(payloadHeader.constData());
    const quint64 payloadBytes = qFromLittleEndian<quint64>(payloadHeader.constData() + 8);
    // The sum cannot overflow, as readHeader() keeps the running total within 2^53. Once it equals
    // payloadBytes, that value also fits the qint64 casts used for the progress call.
    quint64 tableBytes = 0;
    for (const PackageFile& entry : std::as_const(package.files))
        tableBytes += entry.size;
    if (tableBytes != payloadBytes)
        return fail(error, QStringLiteral("file table does not account for the whole payload"));
    // Also the number of leading bytes that the second pass has to hash before it reaches the
    // payload.
    const qint64 payloadStart = file.pos();
    const qint64 fileBytes = file.size();
    // The first test keeps the difference from going negative before it is cast to unsigned. With
    // the payload starting at byte 232 and 1000 compressed bytes, the file must be exactly 232 +
    // 1000 + 96 = 1328 bytes long.
    if (fileBytes - payloadStart < kTrailerBytes
        || quint64(fileBytes - payloadStart - kTrailerBytes) != compressedBytes)
        return fail(error, QStringLiteral("package is truncated or has trailing garbage"));

    // Verification pass: nothing of the package reaches the disk before its signature checks out.
    std::vector<char> input(kChunkBytes);
    // Consumes exactly the payload, so the next read starts at the trailer.
    if (!hashBytes(file, compressedBytes, input, digest))
        return fail(error, QStringLiteral("truncated payload"));
    const QByteArray verifiedDigest = digest.result();
    // A short read needs no test of its own: the digest or signature cut from it is then too short
    // and is refused below.
    const QByteArray trailer = file.read(kTrailerBytes);
    const QByteArray storedDigest = trailer.left(kDigestBytes);
    const QByteArray signature = trailer.mid(kDigestBytes);
    // The signature covers only the stored digest, so it says something about the contents only
    // once that digest equals the computed one.
    if (storedDigest != verifiedDigest)
        return fail(error, QStringLiteral("package contents do not match its digest"));
    if (!signatureIsValid(storedDigest, signature))
        return fail(error, QStringLiteral("package signature is not valid for this build of Ornik"));
    // Asked after the signature check, so the callback decides on metadata that the signature
    // covers.
    if (accept) {
        QString refusal;
        if (!accept(package, &refusal))
            return fail(error, refusal);
    }

    // Unpacking pass. It digests the file again, so bytes that changed since verification are caught
    // before anything moves into place.
    const QString target = QDir::cleanPath(destDir);
    // The name is built from the cleaned path because a trailing slash would put staging inside
    // the target: "fonts/" would give "fonts/.partial" instead of the sibling "fonts.partial".
    const QString staging = target + QStringLiteral(".partial");
    // Held until the folder is in place, so that the start-up repair of another window leaves the staging
    // and set-aside folders of this install alone. Best effort: a parent that cannot be made fails below.
    fs::FileLock installing;
    const QString parent = QFileInfo(target).absolutePath();
    if (QDir().mkpath(parent))
        installing.lock(QDir(parent).filePath(installsLockName()), fs::FileLock::Mode::Shared, true);
    // A staging folder left by an interrupted install is rebuilt from nothing.
    if (!fs::removePath(staging) || !QDir().mkpath(staging))
        return fail(error, QStringLiteral("cannot create %1").arg(staging));
    // Created after `installing` and before the writer. Destruction runs the other way round, so
    // on failure the output file is closed first, then the folder is removed, and the lock goes
    // last.
    StagingGuard guard { staging };

    const ZstdDCtxPtr zstd(ZSTD_createDCtx());
    if (!zstd)
        return fail(error, QStringLiteral("cannot create a zstd context"));
    PayloadWriter writer;
    writer.root = staging;
    writer.files = &package.files;
    // The size zstd recommends, enough to flush at least one complete block per call.
    std::vector<char> output(ZSTD_DStreamOutSize());

    Sha256 unpackDigest;
    // Hashes header, metadata and payload header again without parsing them, so that both digests
    // cover the same range, and leaves the file at the payload's first byte.
    if (!file.seek(0) || !hashBytes(file, quint64(payloadStart), input, unpackDigest))
        return fail(error, QStringLiteral("package contents do not match its digest"));
    quint64 remaining = compressedBytes;
    quint64 produced = 0;
    while (remaining > 0) {
        const qint64 want = qint64(std::min<quint64>(remaining, input.size()));
        const qint64 got = file.read(input.data(), want);
        if (got <= 0)
            return fail(error, QStringLiteral("truncated payload"));
        unpackDigest.addData(QByteArrayView(input.data(), got));
        ZSTD_inBuffer in { input.data(), size_t(got), 0 };
        // One input chunk can expand to many times its size. Each round empties at most one output
        // buffer into the writer, so memory use does not grow with the payload.
        while (in.pos < in.size) {
            ZSTD_outBuffer out { output.data(), output.size(), 0 };
            const size_t result = ZSTD_decompressStream(zstd.get(), &out, &in);
            if (ZSTD_isError(result))
                return fail(error, QStringLiteral("zstd error: %1").arg(QString::fromUtf8(ZSTD_getErrorName(result))));
            if (!writer.consume(output.data(), qint64(out.pos), error))
                return false;
            produced += out.pos;
        }
        // A cancel is an ordinary failure: the guard drops the staging folder and an earlier
        // install stays as it is.
        if (progress && !progress(qint64(produced), qint64(payloadBytes)))
            return fail(error, QStringLiteral("cancelled"));
        remaining -= quint64(got);
    }
    // Catches a stream that stops early, since a cut-off zstd frame does not by itself raise an
    // error in the loop above.
    if (produced != payloadBytes)
        return fail(error, QStringLiteral("payload decompressed to the wrong size"));
    if (!writer.finishTrailing(error))
        return false;
    // verifiedDigest is known to be 32 bytes by now, so a failed hash step, which gives an empty
    // result, cannot pass as a match.
    if (unpackDigest.result() != verifiedDigest)
        return fail(error, QStringLiteral("package contents do not match its digest"));

    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(error, QStringLiteral("cannot create the parent of %1").arg(target));
    if (!fs::replaceFolder(staging, target, error))
        return false;
    // Set only after the folder has been moved; from here on the guard must leave the staging path
    // alone.
    guard.committed = true;
    if (info)
        *info = package;
    return true;
}

bool removeAddon(const QString& id, QString* error)
{
    // The id goes on to choose a lock and a folder to delete, so it is checked before either is
    // touched.
    if (!isValidAddonId(id))
        return fail(error, QStringLiteral("invalid add-on id '%1'").arg(id));
    AddonLock lock;
    if (!lock.tryLock(id)) {
        // Looked up only for the message, which shows the add-on's name when there is one and its
        // id otherwise.
        const InstalledAddon* installed = installedAddon(id);
        return fail(error, AddonLock::busyMessage(installed && !installed->name.isEmpty() ? installed->name : id));
    }
    const QString folder = addonInstallDir(id);
    // The staging name of this id's installs, which its lock keeps free; a start-up repair removes what a
    // removal cut short leaves there.
    const QString aside = folder + QStringLiteral(".partial");
    // exists() follows links and is false for one whose target is gone; isSymLink() finds that
    // link so that it is removed too.
    const QFileInfo found(folder);
    if (found.exists() || found.isSymLink()) {
        // A leftover at the aside path has to go first, because the rename does not replace an
        // existing folder.
        if (!fs::removePath(aside) || !QDir().rename(folder, aside))
            return fail(error, QStringLiteral("cannot remove %1").arg(folder));
    }
    // Runs even when no folder was found, so an entry whose folder has vanished is cleared as
    // well.
    if (!forgetInstalledAddon(id, error))
        return false;
    // Only a warning: the folder has left its place and the registry has dropped the entry, so the
    // removal counts as done.
    if (!fs::removePath(aside))
        qWarning("removeAddon: could not remove %s", qPrintable(aside));
    return true;
}

std::optional<PackageInfo> readManifest(const QString& packagePath, QString* error)
{
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot open %1: %2").arg(packagePath, file.errorString()));
        return std::nullopt;
    }
    PackageInfo info;
    // The null digest skips the hashing; parsing and its checks are the same as in install().
    if (!readHeader(file, &info, nullptr, error))
        return std::nullopt;
    return info;
}

QString currentPlatform()
{
    // This is the architecture the program was built for, not that of the machine it runs on.
    // "x86_64" becomes "linux-x64", while an unlisted one such as "riscv64" becomes
    // "linux-riscv64".
    const QString arch = QSysInfo::buildCpuArchitecture();
    if (arch == QLatin1String("x86_64") || arch == QLatin1String("amd64"))
        return QStringLiteral("linux-x64");
    if (arch == QLatin1String("arm64") || arch == QLatin1String("aarch64"))
        return QStringLiteral("linux-arm64");
    return QStringLiteral("linux-") + arch;
}

} // namespace ornik::addon
