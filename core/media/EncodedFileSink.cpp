/*
 * Encodes frames with one encoder and muxes the packets into a part file that takes the target's
 * name as its last step. Calls run `begin`, then the owner's encoder setup, `start`, repeated
 * `send` and one `finish`. `begin` and `start` free the FFmpeg objects on failure, while a failed
 * `send` leaves them open until `abort`, `reset` or the destructor. `teardown` leaves the part
 * file on disk; `abort` also deletes it.
 */
#include "media/EncodedFileSink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace ornik {

namespace {

bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

} // namespace

// Copies just the pointers in `texts`, so the strings must outlive the sink; literals do.
EncodedFileSink::EncodedFileSink(const Texts& texts)
    : texts_(texts)
{
}

EncodedFileSink::~EncodedFileSink()
{
    abort();
}

bool EncodedFileSink::begin(const QString& path, const char* formatName, const AVCodec* codec, QString* error)
{
    // Also clears `finished_`; otherwise a reused sink would return true from `finish` without
    // writing anything.
    reset();
    targetPath_ = path;
    partPath_ = path + QStringLiteral(".part");
    if (QFile::exists(partPath_))
        QFile::remove(partPath_);

    // The file protocol named explicitly, so no part of the path is taken for another protocol.
    url_ = "file:" + QFile::encodeName(QFileInfo(partPath_).absoluteFilePath());
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, formatName, url_.constData()) < 0 || !context)
        return failAndTeardown(error, texts_.container);
    // Owned from here on, so each later failure frees the context through `teardown`.
    muxer_.reset(context);
    if (!codec)
        return failAndTeardown(error, texts_.encoderMissing);
    codec_ = codec;
    stream_ = avformat_new_stream(context, nullptr);
    if (!stream_)
        return failAndTeardown(error, texts_.stream);
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_)
        return failAndTeardown(error, texts_.encoderAlloc);
    return true;
}

bool EncodedFileSink::wantsGlobalHeader() const
{
    return muxer_ && (muxer_->oformat->flags & AVFMT_GLOBALHEADER);
}

bool EncodedFileSink::start(QString* error)
{
    if (avcodec_open2(encoder_.get(), codec_, nullptr) < 0)
        return failAndTeardown(error, texts_.encoderOpen);
    if (avcodec_parameters_from_context(stream_->codecpar, encoder_.get()) < 0)
        return failAndTeardown(error, texts_.stream);
    // Must precede avformat_write_header, which takes this as the wanted time base and may replace
    // it.
    stream_->time_base = encoder_->time_base;

    AVFormatContext* context = muxer_.get();
    // Muxers flagged AVFMT_NOFILE do their own output and get no `pb`.
    if (!(context->oformat->flags & AVFMT_NOFILE) && avio_open(&context->pb, url_.constData(), AVIO_FLAG_WRITE) < 0)
        return failAndTeardown(error, texts_.fileOpen);
    if (avformat_write_header(context, nullptr) < 0)
        return failAndTeardown(error, texts_.header);

    // Allocated last: `isOpen` needs `frame_`, so `send` is refused until the header has been
    // written.
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet_ || !frame_)
        return failAndTeardown(error, texts_.buffers);
    return true;
}

bool EncodedFileSink::send(const AVFrame* input, QString* error, int64_t defaultDuration)
{
    if (!isOpen())
        return fail(error, texts_.notOpen);
    if (avcodec_send_frame(encoder_.get(), input) < 0)
        return fail(error, input ? texts_.rejected : texts_.flush);
    for (;;) {
        const int received = avcodec_receive_packet(encoder_.get(), packet_.get());
        // EAGAIN means the encoder wants another frame, AVERROR_EOF that a flush has drained it;
        // both end the call successfully.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return fail(error, texts_.readPacket);
        // Filled in before rescaling, as the default counts in encoder ticks: 1 at 1/25 becomes
        // 3600 in a 1/90000 stream.
        if (packet_->duration <= 0 && defaultDuration > 0)
            packet_->duration = defaultDuration;
        av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        const int written = av_interleaved_write_frame(muxer_.get(), packet_.get());
        // Comes before the check so that the reused packet is empty on the failure path too.
        av_packet_unref(packet_.get());
        if (written < 0)
            return fail(error, texts_.writePacket);
    }
}

bool EncodedFileSink::finish(QString* error, int64_t defaultDuration)
{
    if (finished_)
        return true;
    if (!isOpen() || !muxer_)
        return fail(error, texts_.notOpen);
    // The null frame drains the packets the encoder still holds, which must reach the file before
    // the trailer.
    if (!send(nullptr, error, defaultDuration))
        return false;
    if (av_write_trailer(muxer_.get()) < 0)
        return fail(error, texts_.trailer);
    // Closes the part file, which writes out buffered bytes, before it gets the target's name. If
    // the rename then fails, the sink is closed but unfinished, so `abort` still deletes the part
    // file.
    teardown();

    // One rename over the target: the previous file stays until the new one replaces it.
    if (std::rename(QFile::encodeName(partPath_).constData(), QFile::encodeName(targetPath_).constData()) != 0)
        return fail(error, texts_.rename);
    finished_ = true;
    return true;
}

void EncodedFileSink::reset()
{
    abort();
    finished_ = false;
}

void EncodedFileSink::abort()
{
    // `partPath_` keeps its value after `finish`, so this check keeps the destructor from touching
    // a file at that path later.
    if (finished_)
        return;
    teardown();
    if (!partPath_.isEmpty() && QFile::exists(partPath_))
        QFile::remove(partPath_);
    partPath_.clear();
}

void EncodedFileSink::teardown()
{
    frame_.reset();
    packet_.reset();
    encoder_.reset();
    muxer_.reset();
    // The stream was freed with the muxer, so the pointer would dangle.
    stream_ = nullptr;
}

bool EncodedFileSink::failAndTeardown(QString* error, const char* text)
{
    teardown();
    return fail(error, text);
}

} // namespace ornik
