/*
 * Deletes the version folders under a project's media folder that nothing names any more. The
 * names to keep come from the digests embedded in the bundle and from paths found in the recovery
 * copies, and both are gathered before the first removal. Failing to get the exclusive folder
 * lock, or getting no digest set from the bundle, ends the run with nothing removed.
 */
#include "controller/ProjectMediaVersions.h"
#include "controller/RecoveryFiles.h"

#include "fs/FolderLock.h"
#include "fs/RemovePath.h"
#include "project/BundleDigests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Two hex digits for each byte of a 32-byte digest.
constexpr qsizetype kDigestHexLength = 64;

// Accepts lower-case hex only, the form toHex() writes below, so folders with other names are left
// alone.
bool isDigestName(const QString& name)
{
    if (name.size() != kDigestHexLength)
        return false;
    for (const QChar c : name) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

// Adds to `digests` the version folder of every string in `value` that is a path inside `mediaPrefix`
// ("<media>/").
void collectNamedVersions(const QJsonValue& value, const QString& mediaPrefix, QSet<QString>* digests)
{
    if (value.isString()) {
        const QString text = value.toString();
        // With the prefix "/p/media/", a text of that prefix, 64 digits and "/a.mp4" adds just the
        // 64 digits.
        if (text.startsWith(mediaPrefix))
            digests->insert(text.mid(mediaPrefix.size(), kDigestHexLength));
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectNamedVersions(item, mediaPrefix, digests);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Keys are searched like values, so a path used as an object key keeps its version
            // too.
            collectNamedVersions(QJsonValue(it.key()), mediaPrefix, digests);
            collectNamedVersions(it.value(), mediaPrefix, digests);
        }
    }
}

} // namespace

void removeUnusedMediaVersions(const QString& projectFolder, const QString& bundlePath, const QString& recoveryFolder)
{
    ornik::fs::FolderLock alone;
    if (!alone.tryLockExclusive(projectFolder))
        return;
    const QString media = QDir(projectFolder).filePath(QStringLiteral("media"));
    const std::optional<QSet<QByteArray>> used = ornik::bundle::embeddedDigests(bundlePath, nullptr);
    // No set differs from an empty one: with an empty set the run goes on, and only the recovery
    // copies keep versions.
    if (!used)
        return;
    QSet<QString> keep;
    for (const QByteArray& digest : *used)
        keep.insert(QString::fromLatin1(digest.toHex()));
    // The closing slash stops a sibling such as "/p/media2" from matching.
    const QString prefix = QFileInfo(media).absoluteFilePath() + QLatin1Char('/');
    for (const QString& copy : RecoveryFiles::copiesIn(recoveryFolder)) {
        QFile file(copy);
        if (!QFileInfo(copy).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        collectNamedVersions(QJsonDocument::fromJson(file.readAll()).object(), prefix, &keep);
    }
    for (const QFileInfo& entry : QDir(media).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (isDigestName(entry.fileName()) && !keep.contains(entry.fileName()))
            ornik::fs::removePath(entry.filePath()); // a link goes, never what it leads to
    }
}
