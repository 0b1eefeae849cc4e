#include "media/ClipReader.h"

#include "media/DisplayRotation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QThread>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace ornik {

namespace {

constexpr AVRational kMicroseconds{1, 1000000};

// Seeks again further back when the first frame after a seek starts after the wanted time: first
// this far before it, doubling, then at the stream's start.
constexpr TimeUs kReseekFirstStepUs = 1000000;
constexpr int kMaxReseeks = 5;
// Broken frames a draining decoder may report before the rest of its frames count as lost.
constexpr int kMaxDrainErrors = 16;

// Rows of converted RGBA pictures are aligned for the scaler's vector code.
constexpr int kRgbaRowAlignment = 64;

// An RGBA image's hold on its pooled buffer, dropped with the image's last copy on any thread.
void releasePooledBuffer(void* holder) { delete static_cast<QByteArray*>(holder); }

} // namespace

ClipReader::~ClipReader() { close(); }

bool ClipReader::open(const QString& newPath)
{
    if (newPath.isEmpty())
        return false;
    if (newPath == path && formatContext)
        return true;

    close();
    path = newPath;

    if (openMediaInputWithStreams(&formatContext, path, &interrupt) < 0)
        return false;
    fileStartUs = mediaStartUs(formatContext.get());

    videoStreamIndex = playedVideoStreamIndex(formatContext.get());
    for (unsigned i = 0; i < formatContext->nb_streams && audioStreamIndex < 0; ++i) {
        if (formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            audioStreamIndex = int(i);
    }
    if (videoStreamIndex < 0)
        return audioStreamIndex >= 0;

    displayTurns = displayQuarterTurns(displayRotationDegrees(formatContext->streams[videoStreamIndex]));
    const AVRational rate = formatContext->streams[videoStreamIndex]->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        frameDurationUs = std::llround(double(rate.den) * 1000000.0 / double(rate.num));
    return true;
}

void ClipReader::close()
{
    resampler.reset();
    teardownVideoDecoder();
    audioCodecContext.reset();
    formatContext.reset();
    hwDisabled = false;
    hwScalerDisabled = false;
    untimedVideo = false;
    fileStartUs = 0;
    displayTurns = 0;
    videoStreamIndex = -1;
    audioStreamIndex = -1;
    audioPositionValid = false;
    audioPositionUs = 0;
    audioPositionFrames = 0;
    pendingSilenceFrames = 0;
    audioPrimingPts = 0;
    audioPrimingProbed = false;
    pendingAudio.clear();
    path.clear();
}

void ClipReader::teardownVideoDecoder()
{
    teardownHwScaler();
    rgbaScaler.reset();
    nv12Scaler.reset();
    nv12ScaledFrame.reset();
    lastVideoFrame.reset();
    lastAnsweredFrame.reset();
    videoPacket.reset();
    videoCodecContext.reset();
    videoPacketsSent = 0;
    hwDeviceContext.reset();
    hwActive = false;
    hwPixelFormat = -1;
    videoPositioned = false;
    lastVideoPtsUs = 0;
    decodeSize = QSize(0, 0);
    clearFrameCaches();
}

void ClipReader::clearFrameCaches()
{
    rgbaCache.clear();
    nv12Cache.clear();
}

bool ClipReader::ensureVideoDecoder()
{
    if (!formatContext || videoStreamIndex < 0)
        return false;
    if (videoCodecContext)
        return true;
    return tryOpenHardwareDecoder() || openSoftwareVideoDecoder();
}

int ClipReader::softwareDecoderThreadCount(int idealThreadCount)
{
    if (idealThreadCount > 9)
        return 4;
    return std::max(1, idealThreadCount / 2);
}

bool ClipReader::openSoftwareVideoDecoder()
{
    if (!formatContext || videoStreamIndex < 0)
        return false;
    const AVStream* stream = formatContext->streams[videoStreamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return false;
    FfmpegPtr<AVCodecContext> context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return false;
    context->pkt_timebase = stream->time_base;
    context->thread_count = softwareDecoderThreadCount(QThread::idealThreadCount());
    context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0)
        return false;
    videoCodecContext = std::move(context);
    videoPacketsSent = 0;
    hwActive = false;
    hwPixelFormat = -1;
    return true;
}

bool ClipReader::seekVideoStream(TimeUs t)
{
    if (!ensureVideoDecoder())
        return false;
    ++videoSeekCount;
    const AVStream* stream = formatContext->streams[videoStreamIndex];
    // A cover picture has no index to seek in: seek the file by its default stream (in
    // microseconds); the demuxer hands the cover out again after every seek.
    const bool cover = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    const int seekStream = cover ? -1 : videoStreamIndex;
    const int64_t target = cover ? t : av_rescale_q(t, kMicroseconds, stream->time_base);
    // Streams without timestamps (raw elementary streams) number their frames from the first one,
    // so they are always decoded from their start.
    const bool timed = !untimedVideo && !(formatContext->iformat->flags & AVFMT_NOTIMESTAMPS);
    const MediaInterrupt::Step step(interrupt);
    if (!timed || av_seek_frame(formatContext.get(), seekStream, target, AVSEEK_FLAG_BACKWARD) < 0) {
        if (!seekVideoToFileStart() && timed && t > 0)
            return false;
    }
    avcodec_flush_buffers(videoCodecContext.get());
    dropKeptFrame();
    videoPositioned = true;
    return true;
}

bool ClipReader::seekVideoToFileStart()
{
    // Streams read as a sequence of bytes (MPEG transport and program streams) start at their first
    // byte; indexed containers at the stream's first time; elementary streams, which have neither
    // index nor timestamps, only by bytes.
    const int flags = formatContext->iformat->flags;
    const bool byBytes = !(flags & AVFMT_NO_BYTE_SEEK);
    if (byBytes && (flags & AVFMT_TS_DISCONT) && av_seek_frame(formatContext.get(), -1, 0, AVSEEK_FLAG_BYTE) >= 0)
        return true;
    const AVStream* stream = formatContext->streams[videoStreamIndex];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (!untimedVideo
        && avformat_seek_file(formatContext.get(), videoStreamIndex, std::numeric_limits<int64_t>::min(), start,
                              start, 0)
            >= 0)
        return true;
    return byBytes && av_seek_frame(formatContext.get(), -1, 0, AVSEEK_FLAG_BYTE) >= 0;
}

TimeUs ClipReader::videoStartUs() const
{
    const AVStream* stream = formatContext->streams[videoStreamIndex];
    if (stream->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(stream->start_time, stream->time_base, kMicroseconds);
    if (formatContext->start_time != AV_NOPTS_VALUE)
        return formatContext->start_time;
    return 0;
}

TimeUs ClipReader::shiftedTime(TimeUs t, TimeUs by)
{
    TimeUs sum = 0;
    if (__builtin_add_overflow(t, by, &sum))
        return by < 0 ? std::numeric_limits<TimeUs>::min() : std::numeric_limits<TimeUs>::max();
    return sum;
}

void ClipReader::dropKeptFrame()
{
    if (lastVideoFrame)
        av_frame_unref(lastVideoFrame.get());
}

QSize ClipReader::decodeSizeFor(QSize codedSize, int maxWidth, int maxHeight)
{
    const int w = codedSize.width();
    const int h = codedSize.height();
    if (w <= 0 || h <= 0)
        return QSize(std::max(1, maxWidth), std::max(1, maxHeight));
    if (maxWidth <= 0 || maxHeight <= 0)
        return QSize(w, h);
    double scale = std::min(double(maxWidth) / w, double(maxHeight) / h);
    if (scale >= 1.0)
        return QSize(w, h);
    // Up to the next eighth, so the picture is at least as large as the box.
    scale = std::min(1.0, std::ceil(scale * 8.0) / 8.0);
    const auto evenSide = [scale](int side) {
        const long scaled = std::lround(side * scale);
        return std::max(2, int(scaled & ~1L));
    };
    return QSize(evenSide(w), evenSide(h));
}

QSize ClipReader::decodeSizeFor(int maxWidth, int maxHeight) const
{
    QSize coded;
    if (formatContext && videoStreamIndex >= 0) {
        const AVCodecParameters* parameters = formatContext->streams[videoStreamIndex]->codecpar;
        coded = QSize(parameters->width, parameters->height);
    }
    return decodeSizeFor(turnedSize(coded, displayTurns), maxWidth, maxHeight);
}

QSize ClipReader::conversionSize() const
{
    return turnedSize(decodeSize, displayTurns);
}

void ClipReader::applyDecodeSize(QSize size)
{
    if (size == decodeSize)
        return;
    decodeSize = size;
    clearFrameCaches();
}

TimeUs ClipReader::frameToleranceUs() const
{
    if (frameDurationUs <= 0)
        return 20000;
    return std::max<TimeUs>(1, frameDurationUs / 2);
}

ClipReader::FrameSpan ClipReader::guessedSpan(TimeUs ptsUs) const
{
    return FrameSpan{ptsUs, ptsUs - frameToleranceUs(), ptsUs + frameToleranceUs() + 1};
}

bool ClipReader::lookupCachedFrame(TimeUs t, QImage& out) const
{
    const CachedFrame* best = nullptr;
    for (const CachedFrame& entry : rgbaCache) {
        if (t >= entry.fromUs && t < entry.untilUs
            && (!best || std::abs(entry.ptsUs - t) < std::abs(best->ptsUs - t)))
            best = &entry;
    }
    if (!best)
        return false;
    out = best->image;
    return true;
}

void ClipReader::storeCachedFrame(const FrameSpan& span, const QImage& image)
{
    if (image.isNull())
        return;
    for (qsizetype i = 0; i < rgbaCache.size(); ++i) {
        CachedFrame& entry = rgbaCache[i];
        if (entry.ptsUs == span.ptsUs) {
            entry.fromUs = std::min(entry.fromUs, span.fromUs);
            entry.untilUs = std::max(entry.untilUs, span.untilUs);
            rgbaCache.move(i, 0);
            return;
        }
    }
    rgbaCache.prepend(CachedFrame{span.ptsUs, image, span.fromUs, span.untilUs});
    while (rgbaCache.size() > kRgbaCacheCapacity)
        rgbaCache.removeLast();
}

TimeUs ClipReader::frameTimestampUs(const AVFrame* frame, bool hasPrevious, TimeUs previousUs) const
{
    const AVRational timeBase = formatContext->streams[videoStreamIndex]->time_base;
    // Frames of some files (B-frames in AVI) carry no pts but a best-effort timestamp; the
    // frames drained at the end may carry neither and follow their predecessor.
    if (frame->pts != AV_NOPTS_VALUE)
        return av_rescale_q(frame->pts, timeBase, kMicroseconds);
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
        return av_rescale_q(frame->best_effort_timestamp, timeBase, kMicroseconds);
    if (hasPrevious)
        return previousUs + std::max<TimeUs>(0, frameDurationUs);
    return 0;
}

int ClipReader::decodeNextVideoFrame(AVFrame* frame, bool& inputEnded, bool& hwFailure)
{
    AVCodecContext* decoder = videoCodecContext.get();
    if (!videoPacket)
        videoPacket.reset(av_packet_alloc());
    if (!videoPacket)
        return AVERROR(ENOMEM);
    // Output is taken before more input is given, so a packet is never refused for pending output.
    int drainErrors = 0;
    for (;;) {
        const int received = receiveVideoFrame(decoder, frame);
        if (received == 0) {
            ++videoFramesDecoded;
            return 0;
        }
        if (received == AVERROR_EOF)
            return AVERROR_EOF;
        if (received != AVERROR(EAGAIN) && hwActive) {
            hwFailure = true;
            return received;
        }
        if (inputEnded) {
            // A draining decoder that asks for input has nothing more to give; one that fails on a
            // broken frame (a file cut off inside a packet) still holds the frames after it.
            if (received == AVERROR(EAGAIN) || ++drainErrors > kMaxDrainErrors)
                return AVERROR_EOF;
            continue;
        }
        // Software decoding skips a broken frame and reads on.

        AVPacket* packet = videoPacket.get();
        const int read = [&] {
            const MediaInterrupt::Step step(interrupt);
            return av_read_frame(formatContext.get(), packet);
        }();
        if (read < 0) {
            // End of file or read error. A decoder already draining from the last read answers EOF.
            inputEnded = true;
            const int sent = sendVideoPacket(decoder, nullptr);
            if (sent < 0 && sent != AVERROR_EOF && hwActive) {
                hwFailure = true;
                return sent;
            }
            continue;
        }
        if (packet->stream_index != videoStreamIndex) {
            av_packet_unref(packet);
            continue;
        }
        const int sent = sendVideoPacket(decoder, packet);
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN) && hwActive) {
            hwFailure = true;
            return sent;
        }
    }
}

bool ClipReader::seekToFrameAtOrBefore(TimeUs t, FfmpegPtr<AVFrame>& first, TimeUs& firstPtsUs, bool& inputEnded,
                                       bool& hwFailure)
{
    const TimeUs startUs = videoStartUs();
    TimeUs target = t;
    TimeUs stepUs = kReseekFirstStepUs;
    // Seeks to t, then further back, and at last decodes from the file's first byte: only that
    // proves that no frame starts earlier.
    for (int attempt = 0;; ++attempt) {
        const bool fromFileStart = attempt == kMaxReseeks || target < startUs;
        av_frame_unref(first.get());
        if (fromFileStart) {
            ++videoSeekCount;
            if (!seekVideoToFileStart())
                return false;
            avcodec_flush_buffers(videoCodecContext.get());
            dropKeptFrame();
            videoPositioned = true;
        } else if (!seekVideoStream(target)) {
            return false;
        }
        inputEnded = false;
        const bool decoded = decodeNextVideoFrame(first.get(), inputEnded, hwFailure) == 0;
        if (hwFailure)
            return false;
        if (decoded && !fromFileStart && first->pts == AV_NOPTS_VALUE && first->best_effort_timestamp == AV_NOPTS_VALUE) {
            // Frames without timestamps count from the stream's first one.
            untimedVideo = true;
            attempt = kMaxReseeks - 1;
            continue;
        }
        if (decoded)
            firstPtsUs = frameTimestampUs(first.get(), false, 0);
        if ((decoded && firstPtsUs <= t) || fromFileStart) {
            if (!decoded)
                av_frame_unref(first.get());
            return true;
        }
        // Landed after t, or inside the last group of pictures with no key frame left.
        target = target <= startUs ? startUs - 1 : std::max(startUs, t - stepUs);
        stepUs *= 2;
    }
}

ClipReader::DecodedFrame ClipReader::decodeNearestFrame(TimeUs t, bool& hwFailure)
{
    DecodedFrame best;
    const bool forward = videoPositioned && lastVideoFrame && lastVideoFrame->buf[0] && t >= keptVideoFromUs
        && t <= keptVideoPtsUs + kForwardDecodeWindowUs;
    FfmpegPtr<AVFrame> frame(av_frame_alloc());
    best.frame.reset(av_frame_alloc());
    if (!lastVideoFrame)
        lastVideoFrame.reset(av_frame_alloc());
    if (!lastAnsweredFrame)
        lastAnsweredFrame.reset(av_frame_alloc());
    const auto fail = [&] {
        videoPositioned = false;
        dropKeptFrame();
        best.frame.reset();
        return std::move(best);
    };
    if (!frame || !best.frame || !lastVideoFrame || !lastAnsweredFrame)
        return fail();

    // The other read path, or another box, asking for the frame just answered.
    if (lastAnsweredFrame->buf[0] && t >= lastAnsweredSpan.fromUs && t < lastAnsweredSpan.untilUs) {
        if (av_frame_ref(best.frame.get(), lastAnsweredFrame.get()) < 0)
            return fail();
        best.span = lastAnsweredSpan;
        return best;
    }

    // The candidate is the last frame starting at or before t; the search ends with the frame after it.
    bool inputEnded = false;
    if (forward) {
        if (av_frame_ref(best.frame.get(), lastVideoFrame.get()) < 0)
            return fail();
        best.span.ptsUs = keptVideoPtsUs;
        best.span.fromUs = keptVideoFromUs;
    } else {
        TimeUs firstPtsUs = 0;
        if (!seekToFrameAtOrBefore(t, frame, firstPtsUs, inputEnded, hwFailure) || !frame->buf[0])
            return fail();
        av_frame_move_ref(best.frame.get(), frame.get());
        best.span.ptsUs = firstPtsUs;
        // The frame before it is unknown: it answers from its own time on, and also earlier times
        // when nothing lies before it.
        best.span.fromUs = std::min(t, firstPtsUs);
    }
    dropKeptFrame();

    bool drained = false; // the decoder delivered its last frame: the end of the file
    for (;;) {
        const int got = decodeNextVideoFrame(frame.get(), inputEnded, hwFailure);
        if (hwFailure)
            break;
        if (got != 0) {
            drained = true;
            break;
        }
        const TimeUs ptsUs = frameTimestampUs(frame.get(), true, best.span.ptsUs);
        // Halfway between the two frames; a time exactly there keeps the earlier one.
        const TimeUs boundaryUs = best.span.ptsUs + std::max<TimeUs>(0, ptsUs - best.span.ptsUs) / 2 + 1;
        if (t < boundaryUs) {
            best.span.untilUs = boundaryUs;
            av_frame_move_ref(lastVideoFrame.get(), frame.get());
            keptVideoPtsUs = ptsUs;
            keptVideoFromUs = boundaryUs;
            break;
        }
        av_frame_unref(best.frame.get());
        av_frame_move_ref(best.frame.get(), frame.get());
        best.span.ptsUs = ptsUs;
        best.span.fromUs = boundaryUs;
    }

    if (hwFailure)
        return fail();
    if (drained) {
        // Frames left in a draining decoder are gone; the last frame answers every later time.
        avcodec_flush_buffers(videoCodecContext.get());
        best.span.untilUs = std::numeric_limits<TimeUs>::max();
        videoPositioned = false;
        dropKeptFrame();
    } else {
        videoPositioned = true;
    }
    lastVideoPtsUs = best.span.ptsUs;
    av_frame_unref(lastAnsweredFrame.get());
    if (av_frame_ref(lastAnsweredFrame.get(), best.frame.get()) >= 0)
        lastAnsweredSpan = best.span;
    return best;
}

bool ClipReader::decodeVideoFrameAtOnce(TimeUs t, QImage& out, int maxWidth, int maxHeight, bool& hwFailure)
{
    hwFailure = false;
    if (!ensureVideoDecoder())
        return false;
    applyDecodeSize(decodeSizeFor(maxWidth, maxHeight));
    if (lookupCachedFrame(t, out))
        return true;

    DecodedFrame best = decodeNearestFrame(t, hwFailure);
    if (hwFailure || !best.frame)
        return false;

    QImage image;
    const QSize converted = conversionSize();
    if (!convertFrame(best.frame.get(), image, converted.width(), converted.height())) {
        if (hwActive && isHardwareFrame(best.frame.get()))
            hwFailure = true;
        videoPositioned = false;
        return false;
    }
    if (!turnUpright(image)) {
        videoPositioned = false;
        return false;
    }
    storeCachedFrame(best.span, image);
    out = image;
    return true;
}

bool ClipReader::readVideoFrameAt(TimeUs t, QImage& out, int maxWidth, int maxHeight)
{
    return readFileVideoFrameAt(fileTimeOf(t), out, maxWidth, maxHeight);
}

bool ClipReader::readFileVideoFrameAt(TimeUs t, QImage& out, int maxWidth, int maxHeight)
{
    bool hwFailure = false;
    if (decodeVideoFrameAtOnce(t, out, maxWidth, maxHeight, hwFailure))
        return true;
    if (hwFailure && fallbackFromHardwareDecoder())
        return decodeVideoFrameAtOnce(t, out, maxWidth, maxHeight, hwFailure);
    return false;
}

void ClipReader::prefetchNextVideoFrame(int maxWidth, int maxHeight)
{
    if (!videoPositioned || frameDurationUs <= 0)
        return;
    QImage scratch;
    readFileVideoFrameAt(lastVideoPtsUs + frameDurationUs, scratch, maxWidth, maxHeight);
}

int ClipReader::sendVideoPacket(AVCodecContext* decoder, const AVPacket* packet)
{
    if (packet) {
        ++videoPacketsSent;
        if (injectedDecodeError.atPacket > 0 && videoPacketsSent == injectedDecodeError.atPacket) {
            injectedDecodeError.atPacket = 0;
            if (!injectedDecodeError.onReceive)
                return AVERROR(EIO);
            injectedDecodeError.receiveArmed = true;
        }
    }
    return avcodec_send_packet(decoder, packet);
}

int ClipReader::receiveVideoFrame(AVCodecContext* decoder, AVFrame* frame)
{
    if (injectedDecodeError.receiveArmed) {
        injectedDecodeError.receiveArmed = false;
        return AVERROR(EIO);
    }
    return avcodec_receive_frame(decoder, frame);
}

bool ClipReader::isHardwareFrame(const AVFrame* frame) const
{
    if (hwActive && frame->format == hwPixelFormat)
        return true;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_HWACCEL);
}

bool ClipReader::convertFrame(const AVFrame* frame, QImage& out, int width, int height)
{
    if (!frame)
        return false;
    if (isHardwareFrame(frame))
        return transferHwFrameToImage(frame, out, width, height);
    return convertSoftwareFrame(frame, VideoColour::ofFrame(frame), out, width, height);
}

bool ClipReader::convertSoftwareFrame(const AVFrame* frame, VideoColour colour, QImage& out, int width, int height)
{
    if (width <= 0 || height <= 0 || frame->width <= 0 || frame->height <= 0)
        return false;

    SwsContext* scaler
        = rgbaScaler.prepare({frame->width, frame->height, AVPixelFormat(frame->format), colour},
                             {width, height, AV_PIX_FMT_RGBA, VideoColour{colour.matrix, true}});
    if (!scaler)
        return false;

    // The picture is converted straight into a pooled buffer, which the image holds until its last
    // copy is gone.
    const int stride = FFALIGN(width * 4, kRgbaRowAlignment);
    FrameBufferPool::Buffer buffer = rgbaBuffers.acquire(qsizetype(stride) * height + kRgbaRowAlignment);
    if (!buffer.data)
        return false;
    auto* pixels = reinterpret_cast<uint8_t*>(FFALIGN(reinterpret_cast<uintptr_t>(buffer.data), kRgbaRowAlignment));
    uint8_t* destination[4] = {pixels, nullptr, nullptr, nullptr};
    const int destinationStride[4] = {stride, 0, 0, 0};
    if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationStride) != height)
        return false;
    auto* holder = new QByteArray(std::move(buffer.bytes));
    QImage image(pixels, width, height, stride, QImage::Format_RGBA8888, releasePooledBuffer, holder);
    if (image.isNull()) {
        delete holder;
        return false;
    }
    out = image;
    return true;
}

bool ClipReader::turnUpright(QImage& image)
{
    if (displayTurns == 0)
        return true;
    const QSize shown = turnedSize(image.size(), displayTurns);
    const int stride = FFALIGN(shown.width() * 4, kRgbaRowAlignment);
    FrameBufferPool::Buffer buffer = turnedRgbaBuffers.acquire(qsizetype(stride) * shown.height() + kRgbaRowAlignment);
    if (!buffer.data)
        return false;
    auto* pixels = reinterpret_cast<uchar*>(FFALIGN(reinterpret_cast<uintptr_t>(buffer.data), kRgbaRowAlignment));
    turnPlane(image.constBits(), image.bytesPerLine(), image.width(), image.height(), 4, pixels, stride, displayTurns);
    auto* holder = new QByteArray(std::move(buffer.bytes));
    QImage turned(pixels, shown.width(), shown.height(), stride, QImage::Format_RGBA8888, releasePooledBuffer, holder);
    if (turned.isNull()) {
        delete holder;
        return false;
    }
    image = turned;
    return true;
}

} // namespace ornik
