/*
 * Guesses picture or sound from the suffix alone, without opening the file; a path may match
 * neither list.
 */
#include "library/AssetFileKind.h"

#include <QFileInfo>
#include <QSet>

namespace AssetFileKind {

namespace {

QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

bool isImagePath(const QString& path)
{
    // Built on the first call and kept; "A.JPG" matches because lowerSuffix folds the case.
    static const QSet<QString> suffixes{"png", "jpg", "jpeg", "gif", "webp", "bmp", "tiff", "tif", "svg"};
    return suffixes.contains(lowerSuffix(path));
}

bool isAudioPath(const QString& path)
{
    static const QSet<QString> suffixes{"mp3", "wav", "aac", "flac", "ogg", "m4a", "wma", "aiff", "aif"};
    return suffixes.contains(lowerSuffix(path));
}

} // namespace AssetFileKind
