#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace ornik::bundle {

// The SHA-256 of files already extracted into one folder, remembered with the size and modification
// time they had when hashed, so that opening a bundle again rehashes only files that changed. Kept as a
// small JSON file beside the folder; a damaged or missing record only costs rehashing.
//
// Threads: one object per extraction, used on its thread.
class VerifiedDigests
{
public:
    // The record of the folder `folder`: "<folder>.digests.json".
    static QString recordPathFor(const QString& folder);

    // Reads the record at `recordPath`; empty when it is missing or unreadable.
    static VerifiedDigests load(const QString& recordPath);

    // The digest of the regular file `path` (entry `name` of the folder): taken from the record while its
    // size and modification time are unchanged, otherwise hashed (in 1 MiB reads) and remembered. Empty
    // when the file cannot be read.
    QByteArray digestOf(const QString& name, const QString& path);

    // Remembers `digest` for the file now at `path` under `name`.
    void remember(const QString& name, const QString& path, const QByteArray& digest);

    // Writes the record through a save file; false when it could not be written.
    bool save(const QString& recordPath) const;

private:
    struct Entry
    {
        qint64 size = -1;
        qint64 modifiedMs = 0;
        QByteArray digest;
    };
    QHash<QString, Entry> entries_;
};

} // namespace ornik::bundle
