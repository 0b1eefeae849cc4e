#pragma once

#include <QString>

// The media kind a file name suggests before the file is probed: its suffix (the text after the last
// dot), lower-cased, against fixed lists.
namespace AssetFileKind {

// png, jpg, jpeg, gif, webp, bmp, tiff, tif, svg.
bool isImagePath(const QString& path);
// mp3, wav, aac, flac, ogg, m4a, wma, aiff, aif.
bool isAudioPath(const QString& path);

} // namespace AssetFileKind
