#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// Writes ".ornikpkg" add-on packages for tests: metadata, a zstd payload of one or more frames, the
// package digest and the Ed25519 signature, by default with the committed test key
// (test-signing-key.pem, whose public half ornik_test_signing_key links as the built-in key).
class TestPackageWriter
{
public:
    struct Entry
    {
        QString path;
        QByteArray data;
    };

    // A valid package once it has a file: schema 1, id "test.pack", version "1.0.0", name "Test pack",
    // platform empty and one provides entry {"kind": "fonts", "root": "fonts", "items": 1}.
    TestPackageWriter();

    // Written as is, except that "files" is generated from `entries` when it is not set here.
    QJsonObject metadata;
    QList<Entry> entries;
    // The payload is split into zstd frames of this many decompressed bytes; 0: one frame.
    qint64 frameBytes = 0;
    // PEM private key to sign with; empty: the test key.
    QByteArray signingKeyPem;

    // Files and folders by path relative to a root; folders end in '/' and map to "<dir>".
    using FileTree = QMap<QString, QByteArray>;

    TestPackageWriter& add(const QString& path, const QByteArray& data);

    // "files" entries for `entries`: contiguous offsets, sizes and hex SHA-256.
    QJsonArray fileTable() const;
    QByteArray metadataJson() const;
    // The decompressed payload: the entries' bytes in table order.
    QByteArray payload() const;
    QByteArray build() const;
    bool write(const QString& path) const;
    // What installing the package gives: its files and the folders they need.
    FileTree installedTree() const;

    // Building blocks for packages the fields above cannot describe.

    // Package header, metadata, payload header and compressed payload: the bytes the digest covers.
    static QByteArray body(const QByteArray& metadataJson, const QByteArray& compressed, quint64 uncompressedSize);
    // `body` followed by its SHA-256 and the signature of that digest.
    static QByteArray seal(const QByteArray& body, const QByteArray& privateKeyPem = {});
    // A package whose body was changed, with its digest and signature made again.
    static QByteArray reseal(const QByteArray& package, const QByteArray& privateKeyPem = {});
    static QByteArray compress(const QByteArray& data, qint64 frameBytes = 0);
    static QByteArray sha256(const QByteArray& data);
    // Ed25519 signature (64 bytes) of `message`; empty on failure.
    static QByteArray sign(const QByteArray& message, const QByteArray& privateKeyPem = {});
    // Raw 32-byte public key of a PEM private key.
    static QByteArray publicKeyOf(const QByteArray& privateKeyPem);
    // A fresh key pair that no build accepts, as a PEM private key.
    static QByteArray generateKeyPem();
    static QString testKeyPath();
    static QByteArray testKeyPem();
    // Incompressible bytes, the same for the same seed.
    static QByteArray randomBytes(qint64 size, quint32 seed);
    // Writes `bytes` to `path`; false on failure.
    static bool writeFile(const QString& path, const QByteArray& bytes);
    // Every file and folder below `root`, with the files' contents.
    static FileTree readTree(const QString& root);
};
