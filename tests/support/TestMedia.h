#pragma once

#include <QString>
#include <QStringList>

// Media fixtures made at test time with the ffmpeg tool and cached in the build folder.
namespace TestMedia {

// Folder of the cached fixtures (ORNIK_TEST_MEDIA_DIR, else a folder under the system's temp path).
QString folder();

// Path of fixture `fileName`, made by `ffmpeg -y -v error <args> <output>` when it is not cached yet.
// The file name's extension picks the container. Returns an empty string (and warns) when ffmpeg fails.
QString make(const QString& fileName, const QStringList& args);

// Runs a tool (ffmpeg, ffprobe, ...) and returns its standard output; `ok` tells whether it exited 0.
QByteArray run(const QString& program, const QStringList& args, bool* ok = nullptr);

// The video frame of `path` at `seconds` as ffmpeg decodes it, packed RGB 8-bit (rgb24); empty when
// ffmpeg fails.
QByteArray rgbFrameAt(const QString& path, double seconds);

} // namespace TestMedia
