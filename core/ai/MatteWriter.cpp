#include "ai/MatteWriter.h"

#include "fs/AppFolders.h"
#include "media/FfmpegPtr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ornik {

namespace {

// Chosen by name so that a hardware H.264 encoder is never picked.
constexpr const char* kEncoderName = "libx264";
constexpr uint8_t kNeutralChroma = 128;

bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

} // namespace

struct MatteWriter::Impl
{
    FfmpegOutputContext muxer; // closes the part file when released
    FfmpegPtr<AVCodecContext> encoder;
    AVStream* stream = nullptr; // owned by muxer
    FfmpegPtr<AVFrame> frame; // one reusable yuv420p frame of the matte size
    FfmpegPtr<AVPacket> packet; // one reusable packet
    QString targetPath;
    QString partPath; // targetPath + ".part"; empty after abort
    QSize size { -1, -1 }; // the size masks are brought to
    QSize codedSize { -1, -1 }; // `size` rounded up to even: x264 codes 4:2:0 only at even sizes
    int64_t nextPts = 0; // frames sent so far, in the encoder's time base (one tick per frame)
    bool finished = false;

    bool sendAndDrain(const AVFrame* input, QString* error);
    void teardown();
};

// Sends `input` (null flushes), then writes every packet the encoder has, rescaled from the encoder's
// time base to the stream's (the muxer sets its own in avformat_write_header).
bool MatteWriter::Impl::sendAndDrain(const AVFrame* input, QString* error)
{
    if (avcodec_send_frame(encoder.get(), input) < 0)
        return fail(error, input ? "Matte encoder rejected a frame" : "Could not flush the matte encoder");
    for (;;) {
        const int received = avcodec_receive_packet(encoder.get(), packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return fail(error, "Failed to read an encoded matte packet");
        if (packet->duration <= 0)
            packet->duration = 1;
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const int written = av_interleaved_write_frame(muxer.get(), packet.get());
        av_packet_unref(packet.get());
        if (written < 0)
            return fail(error, "Failed to write a matte packet");
    }
}

void MatteWriter::Impl::teardown()
{
    frame.reset();
    packet.reset();
    encoder.reset();
    muxer.reset();
    stream = nullptr;
}

MatteWriter::MatteWriter()
    : d(std::make_unique<Impl>())
{
}

MatteWriter::~MatteWriter()
{
    abort();
}

bool MatteWriter::open(const QString& path, QSize size, int fpsNum, int fpsDen, QString* error)
{
    abort();
    d->finished = false;
    d->nextPts = 0;
    if (size.width() < 1 || size.height() < 1 || fpsNum < 1 || fpsDen < 1) {
        d->teardown();
        return fail(error, "Invalid matte dimensions or frame rate");
    }

    d->targetPath = path;
    d->partPath = path + QStringLiteral(".part");
    d->size = size;
    d->codedSize = QSize((size.width() + 1) & ~1, (size.height() + 1) & ~1);
    if (QFile::exists(d->partPath))
        QFile::remove(d->partPath);

    const auto failAndTeardown = [this, error](const char* text) {
        d->teardown();
        return fail(error, text);
    };

    // The file protocol named explicitly, so no part of the path is taken for another protocol.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(d->partPath).absoluteFilePath());
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "mp4", url.constData()) < 0 || !context)
        return failAndTeardown("Could not create the matte container");
    d->muxer.reset(context);

    const AVCodec* codec = avcodec_find_encoder_by_name(kEncoderName);
    if (!codec)
        return failAndTeardown("H.264 encoder not available");
    d->stream = avformat_new_stream(context, nullptr);
    if (!d->stream)
        return failAndTeardown("Could not create the matte stream");
    d->encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* encoder = d->encoder.get();
    if (!encoder)
        return failAndTeardown("Could not allocate the matte encoder");

    const AVRational frameRate { fpsNum, fpsDen };
    encoder->time_base = av_inv_q(frameRate);
    encoder->framerate = frameRate;
    encoder->width = d->codedSize.width();
    encoder->height = d->codedSize.height();
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->gop_size = 1;
    encoder->max_b_frames = 0;
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "qp", "0", 0);
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(encoder->priv_data, "tune", "fastdecode", 0);
    if (avcodec_open2(encoder, codec, nullptr) < 0)
        return failAndTeardown("Could not open the matte encoder");

    if (avcodec_parameters_from_context(d->stream->codecpar, encoder) < 0)
        return failAndTeardown("Could not create the matte stream");
    d->stream->time_base = encoder->time_base;
    d->stream->avg_frame_rate = frameRate;
    d->stream->r_frame_rate = frameRate;

    if (!(context->oformat->flags & AVFMT_NOFILE) && avio_open(&context->pb, url.constData(), AVIO_FLAG_WRITE) < 0)
        return failAndTeardown("Could not open the matte file for writing");
    if (avformat_write_header(context, nullptr) < 0)
        return failAndTeardown("Could not write the matte header");

    d->packet.reset(av_packet_alloc());
    d->frame.reset(av_frame_alloc());
    if (!d->packet || !d->frame)
        return failAndTeardown("Could not allocate matte frame buffers");
    AVFrame* frame = d->frame.get();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = d->codedSize.width();
    frame->height = d->codedSize.height();
    if (av_frame_get_buffer(frame, 0) < 0)
        return failAndTeardown("Could not allocate the matte frame");
    return true;
}

bool MatteWriter::writeFrame(const QImage& mask, QString* error)
{
    if (!d->encoder || !d->frame)
        return fail(error, "Matte writer is not open");

    QImage grey = mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
    if (grey.size() != d->size)
        grey = grey.scaled(d->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    AVFrame* frame = d->frame.get();
    if (av_frame_make_writable(frame) < 0)
        return fail(error, "Could not make the matte frame writable");
    // The mask in the top-left corner of the luma plane; an odd size's padding column and row repeat
    // the mask's last column and row.
    const int width = d->size.width();
    const int height = d->size.height();
    const int codedWidth = d->codedSize.width();
    const int codedHeight = d->codedSize.height();
    for (int y = 0; y < codedHeight; ++y) {
        uint8_t* row = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
        const uchar* mask = grey.constScanLine(std::min(y, height - 1));
        std::memcpy(row, mask, size_t(width));
        if (codedWidth > width)
            row[width] = mask[width - 1];
    }
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < codedHeight / 2; ++y)
            std::memset(
                frame->data[plane] + ptrdiff_t(y) * frame->linesize[plane], kNeutralChroma, size_t(codedWidth / 2));
    }
    frame->pts = d->nextPts++;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    frame->duration = 1;
#else
    frame->pkt_duration = 1;
#endif
    return d->sendAndDrain(frame, error);
}

bool MatteWriter::finish(QString* error)
{
    if (d->finished)
        return true;
    if (!d->encoder || !d->muxer)
        return fail(error, "Matte writer is not open");
    if (!d->sendAndDrain(nullptr, error))
        return false;
    if (av_write_trailer(d->muxer.get()) < 0)
        return fail(error, "Could not write the matte trailer");
    d->teardown();

    // One rename over the target: the previous matte stays until the new one replaces it.
    if (std::rename(QFile::encodeName(d->partPath).constData(), QFile::encodeName(d->targetPath).constData()) != 0)
        return fail(error, "Could not move the matte into place");
    d->finished = true;
    return true;
}

void MatteWriter::abort()
{
    if (d->finished)
        return;
    d->teardown();
    if (!d->partPath.isEmpty() && QFile::exists(d->partPath))
        QFile::remove(d->partPath);
    d->partPath.clear();
}

QString matteCacheDir()
{
    return fs::ensureAppFolder(fs::AppFolder::Mattes);
}

QString newMattePath()
{
    const QString dir = matteCacheDir();
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mp4"));
}

} // namespace ornik
