#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace ornik {

class JobToken;

// Posters, filmstrip strips, frames at a time and timeline tiles of media files, kept as JPEG files
// (quality 85) in "<cache location>/thumbnails" and made only when missing. Pictures are converted
// by the stream's matrix and range to full-range RGB, as the clip reader shows them.
//
// Stateless and synchronous: each call opens its own FFmpeg demuxer and decoder, writes its file and
// returns the file's path, or an empty string when nothing could be made (nothing is logged or thrown).
// Safe to call in parallel from any thread. A cached file counts as present only when it is larger
// than 128 bytes; a present file is answered by file-system checks without opening the media. The
// names hold the media file's size and modification time, so a file replaced or rewritten under the
// same name gets new pictures under new names.
// Only regular files are read (MediaInput); every open and decoding step has a time limit, and a cancel
// of the token given to generate() or generateFilmstrip() (may be null) stops them at once.
class MediaThumbnail
{
public:
    // Poster: an image ("image") fitted into 320 x 320 when larger, upright by its orientation tag; the
    // first frame of a video ("video") fitted into 320 x 320 by its display aspect, never enlarged.
    // Any other kind gives "".
    static QString generate(const QString& path, const QString& kind, const JobToken* cancel = nullptr);

    // 960 x 68 strip of eight 120 x 68 frames of a "video" (key frames at k / 8 of its duration);
    // for an "image" the same as generate(); any other kind gives "".
    static QString generateFilmstrip(const QString& path, const QString& kind, const JobToken* cancel = nullptr);

    // 320 x 180 picture of the video's key frame at or before `seconds`, named by whole milliseconds.
    static QString generateAtTime(const QString& path, double seconds);

    // 320 x 180 picture of the frame shown at `seconds` (decoded forward from the key frame before it),
    // named by whole milliseconds apart from the key-frame pictures.
    static QString generateShownFrameAtTime(const QString& path, double seconds);

    // The frame shown at `seconds` as `generateShownFrameAtTime` finds it, at the stream's own decoded
    // size and in full-range RGB by the stream's matrix and range; nothing is cached. A null image when
    // the file or the time gives no frame.
    static QImage shownFrameImage(const QString& path, double seconds);

    // Whether the file exists and its first video stream opens with a decoder.
    static bool opensVideo(const QString& path);

    // Files of the poster and of the strip of the file as it is now (made or not); "" for an empty path.
    static QString posterPath(const QString& path);
    static QString stripPath(const QString& path);

    // File of tile `index` at zoom `level` (the frame at index x 2^level seconds); it may not exist.
    // "" for an empty path.
    static QString tilePath(const QString& path, int level, qint64 index);

    // Makes the missing 120 x 68 tiles of one source at one level, opening the video once and visiting
    // them in ascending time. Returns the indices whose tiles are present afterwards: the present ones
    // first, in the order asked, then the newly written ones ascending.
    static QList<qint64> generateTiles(const QString& path, int level, const QList<qint64>& indices);

    // Deletes the oldest tile files (by modification time) until all tile files take at most
    // `maxBytes`. Posters, strips, frames at a time and other files are never touched.
    static void pruneTileCache(qint64 maxBytes);
};

} // namespace ornik
