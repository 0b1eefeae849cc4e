#include "media/ClipReader.h"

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

using ornik::TimeUs;

namespace {

constexpr AVRational kMicroseconds{1, 1000000};

// Rows of converted RGBA pictures are aligned for the scaler's vector code.
constexpr int kRgbaRowAlignment = 64;

void freeAvBuffer(void* data) { av_free(data); }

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

    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    formatContext.reset(opened);
    if (avformat_find_stream_info(formatContext.get(), nullptr) < 0) {
        formatContext.reset();
        return false;
    }

    for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
        const AVMediaType type = formatContext->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && videoStreamIndex < 0)
            videoStreamIndex = int(i);
        else if (type == AVMEDIA_TYPE_AUDIO && audioStreamIndex < 0)
            audioStreamIndex = int(i);
    }
    if (videoStreamIndex < 0)
        return audioStreamIndex >= 0;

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
    videoStreamIndex = -1;
    audioStreamIndex = -1;
    audioPositionValid = false;
    audioPositionUs = 0;
    audioPositionFrames = 0;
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
    if (av_seek_frame(formatContext.get(), seekStream, target, AVSEEK_FLAG_BACKWARD) < 0) {
        if (t > 0)
            return false;
        // Before the start: rewind as far as the demuxer can and read on from there.
        av_seek_frame(formatContext.get(), seekStream, 0, AVSEEK_FLAG_BACKWARD);
    }
    avcodec_flush_buffers(videoCodecContext.get());
    dropKeptFrame();
    videoPositioned = true;
    return true;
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
    return decodeSizeFor(coded, maxWidth, maxHeight);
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

bool ClipReader::lookupCachedFrame(TimeUs t, QImage& out) const
{
    const TimeUs tolerance = frameToleranceUs();
    const CachedFrame* best = nullptr;
    TimeUs bestDistance = 0;
    for (const CachedFrame& entry : rgbaCache) {
        const TimeUs distance = std::abs(entry.ptsUs - t);
        if (distance <= tolerance && (!best || distance < bestDistance)) {
            best = &entry;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    out = best->image;
    return true;
}

void ClipReader::storeCachedFrame(TimeUs ptsUs, const QImage& image)
{
    if (image.isNull())
        return;
    for (qsizetype i = 0; i < rgbaCache.size(); ++i) {
        if (rgbaCache.at(i).ptsUs == ptsUs) {
            rgbaCache.move(i, 0);
            return;
        }
    }
    rgbaCache.prepend(CachedFrame{ptsUs, image});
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

ClipReader::DecodedFrame ClipReader::decodeNearestFrame(TimeUs t, bool& hwFailure)
{
    DecodedFrame best;
    const TimeUs tolerance = frameToleranceUs();
    const bool forward = videoPositioned && t >= lastVideoPtsUs - tolerance
        && t <= lastVideoPtsUs + kForwardDecodeWindowUs;
    if (!forward && !seekVideoStream(t)) {
        videoPositioned = false;
        return best;
    }

    FfmpegPtr<AVPacket> packet(av_packet_alloc());
    FfmpegPtr<AVFrame> frame(av_frame_alloc());
    best.frame.reset(av_frame_alloc());
    if (!lastVideoFrame)
        lastVideoFrame.reset(av_frame_alloc());
    if (!packet || !frame || !best.frame || !lastVideoFrame) {
        videoPositioned = false;
        dropKeptFrame();
        best.frame.reset();
        return best;
    }

    AVCodecContext* decoder = videoCodecContext.get();
    bool hasBest = false;
    TimeUs bestDistance = 0;
    // Equal distances keep the earlier frame.
    const auto consider = [&](const AVFrame* candidate, TimeUs ptsUs) {
        const TimeUs distance = std::abs(ptsUs - t);
        if (hasBest && distance >= bestDistance)
            return;
        av_frame_unref(best.frame.get());
        hasBest = av_frame_ref(best.frame.get(), candidate) >= 0;
        best.ptsUs = ptsUs;
        bestDistance = distance;
    };
    bool hasPrevious = forward;
    bool seeked = !forward;
    bool reseeked = false;
    bool firstPacketKnown = false;
    TimeUs firstPacketUs = 0;
    bool inputEnded = false;
    bool drained = false; // the decoder delivered its last frame: the end of the file

    // Going forward, the frame that ended the last search comes first; when it lies at or past t
    // the search is over without decoding.
    bool searching = true;
    if (forward && lastVideoFrame->buf[0]) {
        consider(lastVideoFrame.get(), lastVideoPtsUs);
        searching = lastVideoPtsUs < t;
    }

    // Output is taken before more input is given, so a packet is never refused for pending output.
    // Frames left in the decoder after the chosen one are the next read's first frames; at the
    // file's end the decoder stays in its draining state until its last frame is out.
    while (searching) {
        const int received = receiveVideoFrame(decoder, frame.get());
        if (received == 0) {
            ++videoFramesDecoded;
            const TimeUs ptsUs = frameTimestampUs(frame.get(), hasPrevious, lastVideoPtsUs);
            lastVideoPtsUs = ptsUs;
            const bool firstAfterSeek = seeked && !hasPrevious;
            hasPrevious = true;
            consider(frame.get(), ptsUs);
            av_frame_unref(lastVideoFrame.get());
            av_frame_move_ref(lastVideoFrame.get(), frame.get());
            // Frames stamped later than the packets that carry them (best-effort times) can make
            // the key frame found for t come out after t: seek once more, back by that delay.
            if (firstAfterSeek && !reseeked && t > 0 && firstPacketKnown && ptsUs > t + tolerance
                && ptsUs > firstPacketUs) {
                reseeked = true;
                if (seekVideoStream(t - (ptsUs - firstPacketUs) - 1)) {
                    hasPrevious = false;
                    firstPacketKnown = false;
                    inputEnded = false;
                    continue;
                }
            }
            if (ptsUs >= t)
                break;
            continue;
        }
        if (received == AVERROR_EOF) {
            drained = true;
            break;
        }
        if (received != AVERROR(EAGAIN) && hwActive) {
            hwFailure = true;
            break;
        }
        if (inputEnded) {
            // A draining decoder that asks for input or fails has nothing more to give.
            drained = true;
            break;
        }
        // Software decoding skips a broken frame and reads on.

        const int read = av_read_frame(formatContext.get(), packet.get());
        if (read < 0) {
            // End of file or read error. A decoder already draining from the last read answers EOF.
            inputEnded = true;
            const int sent = sendVideoPacket(decoder, nullptr);
            if (sent < 0 && sent != AVERROR_EOF && hwActive) {
                hwFailure = true;
                break;
            }
            continue;
        }
        if (packet->stream_index != videoStreamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        if (seeked && !firstPacketKnown) {
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (stamp != AV_NOPTS_VALUE) {
                firstPacketUs = av_rescale_q(stamp, formatContext->streams[videoStreamIndex]->time_base, kMicroseconds);
                firstPacketKnown = true;
            }
        }
        const int sent = sendVideoPacket(decoder, packet.get());
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN) && hwActive) {
            hwFailure = true;
            break;
        }
    }

    if (drained)
        avcodec_flush_buffers(decoder);
    if (drained && !hasBest && forward && !hwFailure) {
        // Everything up to the end was delivered before: find the nearest frame again by seeking.
        videoPositioned = false;
        dropKeptFrame();
        return decodeNearestFrame(t, hwFailure);
    }
    if (hwFailure || drained || !hasBest) {
        videoPositioned = false;
        dropKeptFrame();
        if (hwFailure || !hasBest)
            best.frame.reset();
        return best;
    }
    videoPositioned = true;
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
    if (!convertFrame(best.frame.get(), image, decodeSize.width(), decodeSize.height())) {
        if (hwActive && isHardwareFrame(best.frame.get()))
            hwFailure = true;
        videoPositioned = false;
        return false;
    }
    storeCachedFrame(best.ptsUs, image);
    out = image;
    return true;
}

bool ClipReader::readVideoFrameAt(TimeUs t, QImage& out, int maxWidth, int maxHeight)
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
    readVideoFrameAt(lastVideoPtsUs + frameDurationUs, scratch, maxWidth, maxHeight);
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

    // The picture is converted straight into the image's own buffer, which the image frees.
    const int stride = FFALIGN(width * 4, kRgbaRowAlignment);
    auto* pixels = static_cast<uint8_t*>(av_malloc(size_t(stride) * size_t(height)));
    if (!pixels)
        return false;
    uint8_t* destination[4] = {pixels, nullptr, nullptr, nullptr};
    const int destinationStride[4] = {stride, 0, 0, 0};
    if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationStride) != height) {
        av_free(pixels);
        return false;
    }
    QImage image(pixels, width, height, stride, QImage::Format_RGBA8888, freeAvBuffer, pixels);
    if (image.isNull()) {
        av_free(pixels);
        return false;
    }
    out = image;
    return true;
}
