/*
 * Saves rehashing by pairing each file's SHA-256 with the size and modification time seen when it
 * was remembered. load() fills entries_ from JSON, digestOf() answers from it or reads the file
 * and records the outcome through remember(), and save() writes the map back. Changes stay in
 * memory until save() is called, and an entry that load() cannot use is left out, so that file
 * gets hashed again.
 */
#include "project/VerifiedDigests.h"

#include "project/BundleFormat.h"
#include "project/Sha256.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <vector>

namespace ornik::bundle {

namespace {

// A record larger than this is not one of ours.
constexpr qint64 kMaxRecordBytes = 16 * 1024 * 1024;

qint64 modifiedMs(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// A whole number of the record within what a double holds exactly (2^53), else `fallback`: a file's
// 1e300 is no 64-bit integer, and a fraction was not written by us.
qint64 wholeNumber(const QJsonValue& value, qint64 fallback)
{
    constexpr double kExact = 9007199254740992.0;
    // A missing or non-numeric value becomes NaN, which fails every comparison and so yields the
    // fallback; 12.5 fails the trunc test.
    const double d = value.toDouble(std::nan(""));
    return d >= -kExact && d <= kExact && d == std::trunc(d) ? qint64(d) : fallback;
}

} // namespace

QString VerifiedDigests::recordPathFor(const QString& folder)
{
    QString path = folder;
    // Trailing slashes go first so that the record lands beside the folder, not inside it:
    // /p/media// gives /p/media.digests.json.
    while (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    return path + QStringLiteral(".digests.json");
}

VerifiedDigests VerifiedDigests::load(const QString& recordPath)
{
    VerifiedDigests record;
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes)
        return record;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonObject fields = it.value().toObject();
        Entry entry;
        // No file has size -1, so an entry with an unusable size never matches in digestOf().
        entry.size = wholeNumber(fields.value(QStringLiteral("size")), -1);
        entry.modifiedMs = wholeNumber(fields.value(QStringLiteral("modifiedMs")), 0);
        entry.digest = QByteArray::fromHex(fields.value(QStringLiteral("sha256")).toString().toLatin1());
        // fromHex() skips characters that are not hex digits, so the length check is what rejects
        // damaged text.
        if (entry.digest.size() == kDigestBytes)
            record.entries_.insert(it.key(), entry);
    }
    return record;
}

QByteArray VerifiedDigests::digestOf(const QString& name, const QString& path)
{
    const QFileInfo info(path);
    const auto known = entries_.constFind(name);
    // Size and time must both match; a hit returns without opening the file.
    if (known != entries_.cend() && known->size == info.size() && known->modifiedMs == modifiedMs(info))
        return known->digest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    Sha256 hash;
    std::vector<char> buffer(static_cast<size_t>(kChunkBytes));
    for (;;) {
        const qint64 got = file.read(buffer.data(), qint64(buffer.size()));
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), got));
    }
    const QByteArray digest = hash.result();
    remember(name, path, digest);
    return digest;
}

void VerifiedDigests::remember(const QString& name, const QString& path, const QByteArray& digest)
{
    const QFileInfo info(path);
    entries_.insert(name, Entry{info.size(), modifiedMs(info), digest});
}

bool VerifiedDigests::save(const QString& recordPath) const
{
    QJsonObject object;
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        object.insert(it.key(), QJsonObject{{QStringLiteral("size"), double(it->size)},
                                            {QStringLiteral("modifiedMs"), double(it->modifiedMs)},
                                            {QStringLiteral("sha256"), QString::fromLatin1(it->digest.toHex())}});
    }
    QSaveFile file(recordPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The target is replaced only by commit(). After a short write the && skips it, and the save
    // file is discarded with the old record intact.
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace ornik::bundle
