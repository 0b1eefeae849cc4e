/*
 * Encodes grey masks into an H.264 MP4 through an EncodedFileSink, which holds the encoder, the
 * stream and the one frame that is refilled for each mask. A run goes through open, then
 * writeFrame for each mask, then finish or abort. Open fixes the matte size, the even coded size
 * and the frame counter in Impl, and writeFrame relies on them to bring each mask to the stream's
 * shape and to time it. Two free functions supply a folder and a unique file name for new mattes.
 */
#include "ai/MatteWriter.h"

#include "fs/AppFolders.h"
#include "media/EncodedFileSink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <QDir>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ornik {

namespace {

// Chosen by name so that a hardware H.264 encoder is never picked.
constexpr const char* kEncoderName = "libx264";
constexpr uint8_t kNeutralChroma = 128;

constexpr EncodedFileSink::Texts kTexts {
    "Could not create the matte container",
    "H.264 encoder not available",
    "Could not create the matte stream",
    "Could not allocate the matte encoder",
    "Could not open the matte encoder",
    "Could not open the matte file for writing",
    "Could not write the matte header",
    "Could not allocate matte frame buffers",
    "Matte writer is not open",
    "Matte encoder rejected a frame",
    "Failed to read an encoded matte packet",
    "Failed to write a matte packet",
    "Could not flush the matte encoder",
    "Could not write the matte trailer",
    "Could not move the matte into place",
};
// Every packet lasts one frame (one tick of the encoder's time base).
constexpr int64_t kFrameDuration = 1;

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// text.
bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

} // namespace

struct MatteWriter::Impl
{
    EncodedFileSink sink { kTexts };
    QSize size { -1, -1 }; // the size masks are brought to
    QSize codedSize { -1, -1 }; // `size` rounded up to even: x264 codes 4:2:0 only at even sizes
    int64_t nextPts = 0; // frames sent so far
};

MatteWriter::MatteWriter()
    : d(std::make_unique<Impl>())
{
}

MatteWriter::~MatteWriter() = default;

bool MatteWriter::open(const QString& path, QSize size, int fpsNum, int fpsDen, QString* error)
{
    // Comes before the argument check, so even a call refused for its size or rate ends the
    // previous run.
    d->sink.reset();
    d->nextPts = 0;
    if (size.width() < 1 || size.height() < 1 || fpsNum < 1 || fpsDen < 1)
        return fail(error, "Invalid matte dimensions or frame rate");

    d->size = size;
    // Adding 1 and clearing the lowest bit rounds up to even: 101 gives 102, while 100 gives 101
    // and then 100 again.
    d->codedSize = QSize((size.width() + 1) & ~1, (size.height() + 1) & ~1);
    if (!d->sink.begin(path, "mp4", avcodec_find_encoder_by_name(kEncoderName), error))
        return false;
    AVCodecContext* encoder = d->sink.encoder();
    const AVRational frameRate { fpsNum, fpsDen };
    // The inverse of the frame rate makes one tick last one frame: 30000/1001 fps gives ticks of
    // 1001/30000 s, so timestamps can simply count frames.
    encoder->time_base = av_inv_q(frameRate);
    encoder->framerate = frameRate;
    encoder->width = d->codedSize.width();
    encoder->height = d->codedSize.height();
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // With key frames only, a reader can seek to any frame and decode it alone; without B-frames,
    // decoding order equals display order.
    encoder->gop_size = 1;
    encoder->max_b_frames = 0;
    // Such containers keep the codec parameter sets in their header, so the encoder must export
    // them there instead of repeating them in the stream. The flag has to be set before the
    // encoder opens.
    if (d->sink.wantsGlobalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // These are libx264's private options. At qp 0 nothing is quantised, so the preset and tune
    // affect speed and file size but not the decoded mask values.
    av_opt_set(encoder->priv_data, "qp", "0", 0);
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(encoder->priv_data, "tune", "fastdecode", 0);
    d->sink.stream()->avg_frame_rate = frameRate;
    d->sink.stream()->r_frame_rate = frameRate;
    if (!d->sink.start(error))
        return false;

    AVFrame* frame = d->sink.frame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = d->codedSize.width();
    frame->height = d->codedSize.height();
    // Needs the format and size set above. Alignment 0 lets the library choose, so a row may take
    // more bytes than the coded width.
    if (av_frame_get_buffer(frame, 0) < 0)
        return d->sink.failAndTeardown(error, "Could not allocate the matte frame");
    return true;
}

bool MatteWriter::writeFrame(const QImage& mask, QString* error)
{
    if (!d->sink.isOpen())
        return fail(error, kTexts.notOpen);

    // A mask that is already 8-bit grey is shared here, not copied.
    QImage grey = mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
    if (grey.size() != d->size)
        grey = grey.scaled(d->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    AVFrame* frame = d->sink.frame();
    // The encoder may still hold a reference to the buffer sent last; in that case the frame gets
    // its own copy, so the earlier picture is not overwritten.
    if (av_frame_make_writable(frame) < 0)
        return fail(error, "Could not make the matte frame writable");
    // The mask in the top-left corner of the luma plane; an odd size's padding column and row repeat
    // the mask's last column and row.
    const int width = d->size.width();
    const int height = d->size.height();
    const int codedWidth = d->codedSize.width();
    const int codedHeight = d->codedSize.height();
    // For a 5 x 3 matte the coded size is 6 x 4: row 3 reads mask row min(3, 2) = 2, and column 5
    // repeats column 4. Rows are stepped by linesize because of the alignment padding.
    for (int y = 0; y < codedHeight; ++y) {
        uint8_t* row = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
        const uchar* mask = grey.constScanLine(std::min(y, height - 1));
        std::memcpy(row, mask, size_t(width));
        if (codedWidth > width)
            row[width] = mask[width - 1];
    }
    // In 4:2:0 both chroma planes have half the luma width and height, which divides exactly
    // because the coded size is even.
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < codedHeight / 2; ++y)
            std::memset(
                frame->data[plane] + ptrdiff_t(y) * frame->linesize[plane], kNeutralChroma, size_t(codedWidth / 2));
    }
    // The first frame gets 0; at 25 fps, frame 50 is shown at 2 s.
    frame->pts = d->nextPts++;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    // Newer libavutil names the field `duration`, older releases `pkt_duration`.
    frame->duration = kFrameDuration;
#else
    frame->pkt_duration = kFrameDuration;
#endif
    return d->sink.send(frame, error, kFrameDuration);
}

bool MatteWriter::finish(QString* error)
{
    return d->sink.finish(error, kFrameDuration);
}

void MatteWriter::abort()
{
    d->sink.abort();
}

QString matteCacheDir()
{
    return fs::ensureAppFolder(fs::AppFolder::Mattes);
}

QString newMattePath()
{
    const QString dir = matteCacheDir();
    // Without this check the bare file name would be taken relative to the working directory.
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mp4"));
}

} // namespace ornik
