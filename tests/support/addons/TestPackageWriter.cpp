/*
 * Assembles signed add-on packages in memory: entries and metadata go in through the public fields
 * and add(), and build() chains payload(), compress(), metadataJson(), body() and seal() into the
 * finished bytes. The const methods recompute their result from the fields on each call, so a
 * change to a field shows up in the next build. The static steps take their input as arguments,
 * which lets a test swap in a damaged piece at one stage and still seal the rest correctly. Other
 * helpers make keys, repeatable data and folder listings to compare with an installed package.
 */
#include "addons/TestPackageWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtDebug>
#include <QtEndian>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zstd.h>

#include <memory>

namespace {

// Stateless deleters like this one let the unique_ptr aliases below release OpenSSL objects on
// every return path, including the early failure returns.
struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

PkeyPtr readPrivateKey(const QByteArray& pem)
{
    // The memory BIO reads straight from the bytes of `pem` without copying them, so `pem` has to
    // outlive it.
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return {};
    return PkeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

void appendLe32(QByteArray& out, quint32 value)
{
    // The bytes are laid out by value, not by host order: 1 becomes 01 00 00 00 on any machine.
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

} // namespace

TestPackageWriter::TestPackageWriter()
{
    // "files" is left out on purpose: metadataJson() then derives the table at build time, after
    // the last add().
    metadata = QJsonObject {
        { QStringLiteral("schema"), 1 },
        { QStringLiteral("id"), QStringLiteral("test.pack") },
        { QStringLiteral("version"), QStringLiteral("1.0.0") },
        { QStringLiteral("name"), QStringLiteral("Test pack") },
        { QStringLiteral("provides"),
            QJsonArray { QJsonObject { { QStringLiteral("kind"), QStringLiteral("fonts") },
                { QStringLiteral("root"), QStringLiteral("fonts") }, { QStringLiteral("items"), 1 } } } },
    };
}

TestPackageWriter& TestPackageWriter::add(const QString& path, const QByteArray& data)
{
    // Call order fixes the payload order and so the offsets. A repeated path is kept as a second
    // entry.
    entries.append({ path, data });
    return *this;
}

QJsonArray TestPackageWriter::fileTable() const
{
    QJsonArray files;
    qint64 offset = 0;
    for (const Entry& entry : entries) {
        files.append(QJsonObject {
            { QStringLiteral("path"), entry.path },
            { QStringLiteral("offset"), double(offset) },
            { QStringLiteral("size"), double(entry.data.size()) },
            { QStringLiteral("sha256"), QString::fromLatin1(sha256(entry.data).toHex()) },
        });
        // Offsets count decompressed bytes from the start of the payload: entries of 3, 0 and 5
        // bytes get offsets 0, 3 and 3.
        offset += entry.data.size();
    }
    return files;
}

QByteArray TestPackageWriter::metadataJson() const
{
    // Works on a copy, so the generated table never sticks in `metadata` and entries added later
    // are still picked up. A "files" value set by the test is written even if it contradicts the
    // entries.
    QJsonObject object = metadata;
    if (!object.contains(QStringLiteral("files")))
        object.insert(QStringLiteral("files"), fileTable());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray TestPackageWriter::payload() const
{
    QByteArray out;
    for (const Entry& entry : entries)
        out.append(entry.data);
    return out;
}

QByteArray TestPackageWriter::build() const
{
    const QByteArray data = payload();
    // The size passed on is that of the data before compression; body() takes the compressed size
    // from the buffer itself.
    return seal(body(metadataJson(), compress(data, frameBytes), quint64(data.size())), signingKeyPem);
}

bool TestPackageWriter::write(const QString& path) const
{
    return writeFile(path, build());
}

QByteArray TestPackageWriter::body(
    const QByteArray& metadataJson, const QByteArray& compressed, quint64 uncompressedSize)
{
    // Fixed parts are 16 bytes before the metadata (8 + 4 + 4) and 16 after it (8 + 8), so with
    // 100 bytes of metadata the compressed data starts at byte 132.
    QByteArray out("ORNIKPKG");
    appendLe32(out, 1);
    appendLe32(out, quint32(metadataJson.size()));
    out.append(metadataJson);
    appendLe64(out, quint64(compressed.size()));
    appendLe64(out, uncompressedSize);
    out.append(compressed);
    return out;
}

QByteArray TestPackageWriter::seal(const QByteArray& body, const QByteArray& privateKeyPem)
{
    const QByteArray digest = sha256(body);
    // The signature covers the 32-byte digest, not the body directly. If signing fails, sign()
    // adds nothing and the result ends after the digest.
    return body + digest + sign(digest, privateKeyPem);
}

QByteArray TestPackageWriter::reseal(const QByteArray& package, const QByteArray& privateKeyPem)
{
    // 96 is the sealed tail: a 32-byte SHA-256 and a 64-byte signature. The input must still have
    // that whole tail, or body bytes are cut off.
    return seal(package.left(package.size() - 96), privateKeyPem);
}

QByteArray TestPackageWriter::compress(const QByteArray& data, qint64 frameBytes)
{
    // With 10 bytes and frameBytes 4 the frames hold 4, 4 and 2 bytes. The minimum of 1 keeps the
    // step positive for empty data.
    const qint64 step = frameBytes > 0 ? frameBytes : qMax<qint64>(data.size(), 1);
    QByteArray out;
    qint64 start = 0;
    // The body runs at least once, so empty data still gives one valid, empty zstd frame and not
    // zero bytes.
    do {
        const qint64 size = qMin(step, data.size() - start);
        QByteArray frame(qsizetype(ZSTD_compressBound(size_t(size))), Qt::Uninitialized);
        const size_t written
            = ZSTD_compress(frame.data(), size_t(frame.size()), data.constData() + start, size_t(size), 3);
        if (ZSTD_isError(written)) {
            qWarning("TestPackageWriter: zstd: %s", ZSTD_getErrorName(written));
            return {};
        }
        out.append(frame.constData(), qsizetype(written));
        start += size;
    } while (start < data.size());
    return out;
}

QByteArray TestPackageWriter::sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray TestPackageWriter::sign(const QByteArray& message, const QByteArray& privateKeyPem)
{
    const PkeyPtr key = readPrivateKey(privateKeyPem.isEmpty() ? testKeyPem() : privateKeyPem);
    const MdCtxPtr context(EVP_MD_CTX_new());
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    // Ed25519 hashes internally, so no digest type may be given and the message is signed in one
    // call. `length` goes in as the buffer capacity and comes back as the bytes written.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
            != 1
        || length != 64) {
        qWarning("TestPackageWriter: signing failed");
        return {};
    }
    return signature;
}

QByteArray TestPackageWriter::publicKeyOf(const QByteArray& privateKeyPem)
{
    // Unlike sign(), an empty PEM does not fall back to the test key here; it gives an empty
    // result.
    const PkeyPtr key = readPrivateKey(privateKeyPem);
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1)
        return {};
    raw.resize(qsizetype(length));
    return raw;
}

QByteArray TestPackageWriter::generateKeyPem()
{
    const PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // `data` points into memory the BIO owns, so the bytes are copied out before `bio` is
    // released.
    return QByteArray(data, qsizetype(size));
}

QString TestPackageWriter::testKeyPath()
{
    return QStringLiteral(ORNIK_TEST_SIGNING_KEY_PEM);
}

QByteArray TestPackageWriter::testKeyPem()
{
    QFile file(testKeyPath());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("TestPackageWriter: cannot read %s", qPrintable(testKeyPath()));
        return {};
    }
    return file.readAll();
}

QByteArray TestPackageWriter::randomBytes(qint64 size, quint32 seed)
{
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    QRandomGenerator generator(seed);
    // Whole 32-bit words are filled in bulk and the remainder byte by byte: size 10 gives 2 words,
    // then 2 single bytes, each from its own draw.
    const qint64 words = size / 4;
    generator.fillRange(reinterpret_cast<quint32*>(out.data()), qsizetype(words));
    for (qint64 i = words * 4; i < size; ++i)
        out[qsizetype(i)] = char(generator.generate());
    return out;
}

bool TestPackageWriter::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The flush brings errors from buffered data into the result. Missing parent folders are not
    // created, so the open fails there.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

TestPackageWriter::FileTree TestPackageWriter::readTree(const QString& root)
{
    FileTree tree;
    // Hidden and system entries are included so that leftovers of an install also show up in a
    // comparison.
    QDirIterator it(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            tree.insert(relative + QLatin1Char('/'), "<dir>");
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            tree.insert(relative, file.readAll());
        }
    }
    return tree;
}

TestPackageWriter::FileTree TestPackageWriter::installedTree() const
{
    FileTree tree;
    for (const Entry& entry : entries) {
        tree.insert(entry.path, entry.data);
        // Dropping the last path part walks up to the root: "fonts/a/b.ttf" adds "fonts/a/" and
        // then "fonts/", while a path without a slash adds no folder. Folders shared by several
        // entries land on the same key, and the keys match the form readTree() produces.
        QString folder = entry.path.section(QLatin1Char('/'), 0, -2);
        while (!folder.isEmpty()) {
            tree.insert(folder + QLatin1Char('/'), "<dir>");
            folder = folder.section(QLatin1Char('/'), 0, -2);
        }
    }
    return tree;
}
