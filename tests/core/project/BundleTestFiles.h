#pragma once

// Small helpers for the bundle tests: source files, media entries, and a bundle file taken apart into
// its sections so that a test can change one and put the file together again.

#include "project/BundleFormat.h"
#include "project/ProjectBundle.h"

#include "TestMedia.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace BundleTestFiles {

// `size` bytes that zstd cannot shrink; the same bytes for the same seed.
inline QByteArray noise(qint64 size, quint64 seed)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    quint64 state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// A cached mono 44.1 kHz 16-bit tone of `seconds` made by ffmpeg (about 86 KiB a second); empty on failure.
inline QString sineWav(const QString& seconds)
{
    return TestMedia::make(QStringLiteral("bundle-sine-%1s.wav").arg(seconds),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:duration=") + seconds, QStringLiteral("-ac"), QStringLiteral("1") });
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QByteArray sha256Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Where extract() into `target` puts the file `name` that holds the bytes of `source`.
inline QString extractedPath(const QString& target, const QString& source, const QString& name)
{
    return target + u'/' + QString::fromLatin1(sha256Of(readFile(source)).toHex()) + u'/' + name;
}

inline ornik::bundle::MediaEntry embedded(
    const QString& path, ornik::bundle::MediaRole role = ornik::bundle::MediaRole::Source)
{
    ornik::bundle::MediaEntry entry;
    entry.originalPath = path;
    entry.role = role;
    entry.embedded = true;
    return entry;
}

inline ornik::bundle::MediaEntry reference(const QString& path)
{
    ornik::bundle::MediaEntry entry;
    entry.originalPath = path;
    return entry;
}

// A request with a small project document and the given media.
inline ornik::bundle::WriteRequest request(const QList<ornik::bundle::MediaEntry>& media)
{
    ornik::bundle::WriteRequest request;
    request.document = QJsonObject { { QStringLiteral("version"), 3 }, { QStringLiteral("tracks"), QJsonArray() } };
    request.projectId = QStringLiteral("p-1");
    request.title = QStringLiteral("Holiday");
    request.media = media;
    return request;
}

// A bundle file in sections. bytes() puts it together from the manifest object, unless `json`,
// `packed`, `digest` or `packedLength` are set, which then stand in for what would be derived.
struct Sections
{
    QByteArray magic = QByteArrayLiteral("ORNIKPRJ");
    quint32 revision = 1;
    QJsonObject manifest;
    QByteArray data; // the data area
    QByteArray digests; // the digest table

    QByteArray json;
    QByteArray packed;
    QByteArray digest;
    qint64 packedLength = -1;

    QByteArray bytes() const
    {
        const QByteArray text = json.isNull() ? QJsonDocument(manifest).toJson(QJsonDocument::Compact) : json;
        const QByteArray frame = packed.isNull() ? ornik::bundle::compressBytes(text, 10) : packed;
        QByteArray out = magic;
        char field[4];
        for (const quint32 value :
            { revision, quint32(packedLength >= 0 ? packedLength : frame.size()), quint32(text.size()) }) {
            qToLittleEndian(value, field);
            out.append(field, 4);
        }
        out += digest.isNull() ? QCryptographicHash::hash(text, QCryptographicHash::Sha256) : digest;
        return out + frame + data + digests;
    }

    // The sections of a well-formed bundle.
    static Sections parse(const QByteArray& file)
    {
        Sections sections;
        const quint32 packedBytes = qFromLittleEndian<quint32>(file.constData() + 12);
        const quint32 jsonBytes = qFromLittleEndian<quint32>(file.constData() + 16);
        QByteArray text;
        ornik::bundle::decompressBytes(file.mid(52, packedBytes), jsonBytes, &text, nullptr);
        sections.manifest = QJsonDocument::fromJson(text).object();
        const qsizetype blobs = sections.manifest.value(QStringLiteral("blobs")).toArray().size();
        const qsizetype dataStart = 52 + qsizetype(packedBytes);
        sections.data = file.mid(dataStart, file.size() - dataStart - 32 * blobs);
        sections.digests = file.right(32 * blobs);
        return sections;
    }

    // Sets `key` of element `index` of the manifest array `array` ("blobs", "media").
    void setIn(const QString& array, int index, const QString& key, const QJsonValue& value)
    {
        QJsonArray elements = manifest.value(array).toArray();
        QJsonObject element = elements.at(index).toObject();
        element.insert(key, value);
        elements[index] = element;
        manifest.insert(array, elements);
    }

    void setFormatVersion(const QString& version)
    {
        QJsonObject format = manifest.value(QStringLiteral("format")).toObject();
        format.insert(QStringLiteral("version"), version);
        manifest.insert(QStringLiteral("format"), format);
    }
};

} // namespace BundleTestFiles
