#pragma once

// In-process outside reference for the reading benchmarks: a file's first video stream decoded by
// libavformat and libavcodec as a plain caller would, with a seek to the key frame at or before every
// time asked (or frame after frame, from the start again at the end), and the chosen frame converted by
// swscale (bilinear) into one reused picture.
#include "media/FfmpegPtr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <cstdint>

class LibavFrameReader
{
public:
    // Opens the first video stream with its default decoder on `threadCount` threads (frame and
    // slice threading, as the reader under test).
    bool open(const QString& path, int threadCount)
    {
        AVFormatContext* opened = nullptr;
        if (avformat_open_input(&opened, path.toUtf8().constData(), nullptr, nullptr) < 0)
            return false;
        format_.reset(opened);
        if (avformat_find_stream_info(format_.get(), nullptr) < 0)
            return false;
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (index < 0 || !codec)
            return false;
        stream_ = format_->streams[index];
        decoder_.reset(avcodec_alloc_context3(codec));
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        picture_.reset(av_frame_alloc());
        if (!decoder_ || !packet_ || !frame_ || !picture_
            || avcodec_parameters_to_context(decoder_.get(), stream_->codecpar) < 0)
            return false;
        decoder_->pkt_timebase = stream_->time_base;
        decoder_->thread_count = threadCount;
        decoder_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        const AVRational rate = stream_->avg_frame_rate;
        halfFrameUs_ = rate.num > 0 && rate.den > 0 ? av_rescale(500000, rate.den, rate.num) : 0;
        return avcodec_open2(decoder_.get(), codec, nullptr) >= 0;
    }

    // Seeks to the key frame at or before `timeUs` and decodes the first frame delivered there, or
    // with `nearest` the frame nearest to `timeUs`, converted to width x height in `format`. The
    // picture stays in picture() until the next call.
    bool decodeAt(int64_t timeUs, bool nearest, int width, int height, AVPixelFormat format)
    {
        const int64_t target = av_rescale_q(timeUs, AVRational{1, AV_TIME_BASE}, stream_->time_base);
        if (av_seek_frame(format_.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(decoder_.get());
        for (;;) {
            if (!receiveFrame())
                return false;
            const int64_t ptsUs = av_rescale_q(frame_->best_effort_timestamp, stream_->time_base,
                                               AVRational{1, AV_TIME_BASE});
            if (!nearest || ptsUs + halfFrameUs_ >= timeUs)
                break;
            av_frame_unref(frame_.get());
        }
        const bool converted = convert(width, height, format);
        av_frame_unref(frame_.get());
        return converted;
    }

    // Decodes the frame after the last one delivered, the file's first frame after open() or at its end
    // (a seek back to the start), converted as decodeAt() converts.
    bool decodeNext(int width, int height, AVPixelFormat format)
    {
        if (!receiveFrame()) {
            if (av_seek_frame(format_.get(), stream_->index, 0, AVSEEK_FLAG_BACKWARD) < 0)
                return false;
            avcodec_flush_buffers(decoder_.get());
            if (!receiveFrame())
                return false;
        }
        const bool converted = convert(width, height, format);
        av_frame_unref(frame_.get());
        return converted;
    }

    const AVFrame* picture() const { return picture_.get(); }

private:
    // Reads until the decoder gives a frame; drains the decoder once at the end of the file.
    bool receiveFrame()
    {
        for (;;) {
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (received >= 0)
                return true;
            if (received != AVERROR(EAGAIN))
                return false;
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read < 0) {
                if (avcodec_send_packet(decoder_.get(), nullptr) < 0)
                    return false;
                continue;
            }
            if (packet_->stream_index == stream_->index)
                avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
        }
    }

    bool convert(int width, int height, AVPixelFormat format)
    {
        if (picture_->width != width || picture_->height != height || picture_->format != format) {
            av_frame_unref(picture_.get());
            picture_->width = width;
            picture_->height = height;
            picture_->format = format;
            if (av_frame_get_buffer(picture_.get(), 0) < 0)
                return false;
        }
        SwsContext* scaler = sws_getCachedContext(scaler_.release(), frame_->width, frame_->height,
                                                  AVPixelFormat(frame_->format), width, height, format, SWS_BILINEAR,
                                                  nullptr, nullptr, nullptr);
        scaler_.reset(scaler);
        return scaler
            && sws_scale(scaler, frame_->data, frame_->linesize, 0, frame_->height, picture_->data, picture_->linesize)
            == height;
    }

    ornik::FfmpegPtr<AVFormatContext> format_;
    ornik::FfmpegPtr<AVCodecContext> decoder_;
    ornik::FfmpegPtr<AVPacket> packet_;
    ornik::FfmpegPtr<AVFrame> frame_;
    ornik::FfmpegPtr<AVFrame> picture_;
    ornik::FfmpegPtr<SwsContext> scaler_;
    AVStream* stream_ = nullptr; // owned by format_
    int64_t halfFrameUs_ = 0;
};
