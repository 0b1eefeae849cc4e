/*
 * Lists one folder, keeps the entries whose name and age both mark them as leftovers, and deletes
 * those. A failed deletion is logged and not counted, and the loop goes on.
 */
#include "fs/StaleSaveFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace ornik::fs {

namespace {

constexpr qsizetype kSuffixLetters = 6;

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// "<name>.XXXXXX" with a non-empty name.
bool hasSaveFileSuffix(const QString& fileName)
{
    // "a.AbCdEf" has 8 characters, so the dot is expected at 1; for ".AbCdEf" it would be at 0,
    // which leaves no name and is refused.
    const qsizetype dot = fileName.size() - kSuffixLetters - 1;
    if (dot < 1 || fileName.at(dot) != QLatin1Char('.'))
        return false;
    for (qsizetype i = dot + 1; i < fileName.size(); ++i) {
        if (!isAsciiLetter(fileName.at(i)))
            return false;
    }
    return true;
}

} // namespace

int removeStaleSaveFiles(const QString& folder, std::chrono::seconds minimumAge)
{
    const QDir dir(folder);
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-minimumAge.count());
    int removed = 0;
    // Hidden is needed for targets that start with a dot; System also lists pipes and sockets,
    // which the isFile() check drops.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || !hasSaveFileSuffix(entry.fileName()))
            continue;
        // A time exactly at the cutoff, or in the future, keeps the file.
        if (entry.lastModified().toUTC() >= cutoff)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
        else
            qWarning("removeStaleSaveFiles: could not remove %s", qPrintable(entry.filePath()));
    }
    return removed;
}

} // namespace ornik::fs
