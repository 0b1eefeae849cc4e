/*
 * Builds the temporary name for a target and measures names in encoded bytes, since the folder's
 * limit counts bytes, not UTF-16 units.
 */
#include "fs/PartPath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ornik::fs {

namespace {

// Longest file name in bytes that the folder takes; 255 when the folder does not say.
qsizetype longestNameIn(const QString& folder)
{
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf gives -1 for a missing folder as well as for no limit.
    return longest > 0 ? qsizetype(longest) : 255;
}

} // namespace

QString partPathFor(const QString& target)
{
    const QString suffix = QStringLiteral(".part");
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype longest = longestNameIn(info.absolutePath());
    if (QFile::encodeName(name + suffix).size() <= longest)
        return target + suffix;
    // The hash covers the uncut name, so long names that share a beginning still get different
    // part names.
    const QString tail = QLatin1Char('~')
        + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha256).toHex().left(16))
        + suffix;
    // With a limit of 255 the tail takes 1 + 16 + 5 = 22 bytes, leaving 233 for the head.
    const qsizetype room = longest - tail.size();
    QString head = name;
    // A surrogate pair goes as a whole, as half of one cannot be encoded.
    while (!head.isEmpty() && QFile::encodeName(head).size() > room)
        head.chop(head.size() >= 2 && head.at(head.size() - 1).isLowSurrogate() ? 2 : 1);
    const QString folder = target.left(target.size() - name.size());
    return folder + head + tail;
}

bool nameFits(const QString& path)
{
    const QFileInfo info(path);
    return QFile::encodeName(info.fileName()).size() <= longestNameIn(info.absolutePath());
}

} // namespace ornik::fs
