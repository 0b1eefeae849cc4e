#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace ornik {

// Writes a sequence of grey masks as a matte video: lossless H.264 (libx264, qp 0, every frame a key
// frame, no B-frames) in MP4, the mask in the luma plane, chroma 128. Frame n is shown at n / fps
// seconds. H.264 4:2:0 has even sizes only: an odd width or height is coded one larger, the extra column
// or row repeating the mask's last one. The file is written as "<path>.part" and renamed over `path` by `finish`, so
// the target only ever holds a complete matte. One thread at a time.
class MatteWriter
{
public:
    MatteWriter();
    // Aborts an unfinished matte: its ".part" file is deleted, the target is left alone.
    ~MatteWriter();
    MatteWriter(const MatteWriter&) = delete;
    MatteWriter& operator=(const MatteWriter&) = delete;

    // Starts a matte of `size` at `fpsNum` / `fpsDen` frames per second at `path` (through "<path>.part",
    // replacing a stale one). An unfinished run of this writer is aborted first.
    bool open(const QString& path, QSize size, int fpsNum, int fpsDen, QString* error = nullptr);
    // Appends one frame: `mask` converted to 8-bit grey and, when its size differs, scaled smoothly to
    // the matte size, ignoring the aspect ratio.
    bool writeFrame(const QImage& mask, QString* error = nullptr);
    // Flushes the encoder, writes the trailer and renames the part file over the target. On failure the
    // target keeps what it held and the part file stays for `abort`. True again once finished.
    bool finish(QString* error = nullptr);
    // Frees everything and deletes the ".part" file; does nothing once finished.
    void abort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The "mattes" folder of the application data location, created when missing; empty when there is no
// such location or the folder cannot be made. Any thread.
QString matteCacheDir();
// A fresh matte path in that folder: a UUID without braces followed by ".mp4"; empty when the folder
// is. Any thread.
QString newMattePath();

} // namespace ornik
