#include "media/MediaWaveform.h"

#include "media/AudioSeekPreroll.h"
#include "media/FfmpegPtr.h"
#include "media/MediaInput.h"
#include "media/VoicePeakStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace ornik {

namespace {

constexpr float kNothingDecodedLevel = 0.15f;

// Opens the first audio stream of `path` (a regular file only, MediaInput) with a decoder, the open
// stopped by `interrupt` after its time limit. On success the caller owns both contexts through the
// out-parameters; `interrupt` must outlive the format context.
bool openAudioDecoder(const QString& path, MediaInterrupt& interrupt, FfmpegPtr<AVFormatContext>& formatContext,
    int& streamIndex, FfmpegPtr<AVCodecContext>& codecContext)
{
    FfmpegPtr<AVFormatContext> format;
    if (openMediaInputWithStreams(&format, path, &interrupt) < 0)
        return false;

    int index = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            index = int(i);
            break;
        }
    }
    if (index < 0)
        return false;

    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        return false;
    FfmpegPtr<AVCodecContext> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0
        || avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return false;

    formatContext = std::move(format);
    streamIndex = index;
    codecContext = std::move(codec);
    return true;
}

QString absolutePath(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

int sampleRateOf(const AVCodecContext* codec, const AVStream* stream)
{
    return codec->sample_rate > 0 ? codec->sample_rate : stream->codecpar->sample_rate;
}

inline float magnitudeOf(std::int16_t s) { return float(std::abs(int(s))) / 32768.0f; }
inline float magnitudeOf(std::int32_t s) { return float(double(std::llabs(std::int64_t(s))) / 2147483648.0); }
inline float magnitudeOf(float s) { return std::fabs(s); }
inline float magnitudeOf(double s) { return float(std::fabs(s)); }

template <typename T, typename Visit>
void visitTyped(const AVFrame* frame, int channels, int stride, bool planar, Visit& visit)
{
    const int samples = frame->nb_samples;
    if (planar) {
        const T* const* planes = reinterpret_cast<const T* const*>(frame->extended_data);
        for (int i = 0; i < samples; ++i) {
            float m = 0.0f;
            for (int c = 0; c < channels; ++c)
                m = std::max(m, magnitudeOf(planes[c][i]));
            visit(i, m);
        }
    } else {
        const T* data = reinterpret_cast<const T*>(frame->extended_data[0]);
        for (int i = 0; i < samples; ++i) {
            const T* sampleFrame = data + std::ptrdiff_t(i) * stride;
            float m = 0.0f;
            for (int c = 0; c < channels; ++c)
                m = std::max(m, magnitudeOf(sampleFrame[c]));
            visit(i, m);
        }
    }
}

// Calls visit(i, magnitude) for every sample frame i of a decoded frame, the magnitude being the
// largest over the decoder's channels. Returns false (visiting nothing) for frames that carry no
// usable samples.
template <typename Visit>
bool visitMagnitudes(const AVFrame* frame, int decoderChannels, Visit&& visit)
{
    const auto format = AVSampleFormat(frame->format);
    if (frame->nb_samples <= 0 || decoderChannels < 1 || av_get_bytes_per_sample(format) <= 0)
        return false;
    // Never index past the channels the frame actually carries.
    const int frameChannels = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : decoderChannels;
    const int channels = std::min(decoderChannels, frameChannels);
    const bool planar = av_sample_fmt_is_planar(format);
    switch (format) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
        visitTyped<std::int16_t>(frame, channels, frameChannels, planar, visit);
        break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
        visitTyped<std::int32_t>(frame, channels, frameChannels, planar, visit);
        break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
        visitTyped<float>(frame, channels, frameChannels, planar, visit);
        break;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
        visitTyped<double>(frame, channels, frameChannels, planar, visit);
        break;
    default: // unsigned 8-bit and anything else
        for (int i = 0; i < frame->nb_samples; ++i)
            visit(i, 0.0f);
        break;
    }
    return true;
}

// Feeds every packet of the stream to the decoder (a refused packet is dropped) and hands each frame
// it returns to onFrame, which returns false to stop reading once the current packet's frames are
// taken. At the end of the file the decoder is drained when `drainAtEnd` is set.
template <typename OnFrame>
void decodeFrames(AVFormatContext* format, int streamIndex, AVCodecContext* codec, bool drainAtEnd,
                  OnFrame&& onFrame)
{
    FfmpegPtr<AVPacket> packet(av_packet_alloc());
    FfmpegPtr<AVFrame> frame(av_frame_alloc());
    if (!packet || !frame)
        return;
    auto receiveAll = [&] {
        bool keepReading = true;
        while (avcodec_receive_frame(codec, frame.get()) >= 0) {
            if (!onFrame(static_cast<const AVFrame*>(frame.get())))
                keepReading = false;
            av_frame_unref(frame.get());
        }
        return keepReading;
    };
    while (av_read_frame(format, packet.get()) >= 0) {
        bool keepReading = true;
        if (packet->stream_index == streamIndex && avcodec_send_packet(codec, packet.get()) >= 0)
            keepReading = receiveAll();
        av_packet_unref(packet.get());
        if (!keepReading)
            return;
    }
    if (drainAtEnd && avcodec_send_packet(codec, nullptr) >= 0)
        receiveAll();
}

// a * b / c for non-negative operands, truncated, without overflow.
inline std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return std::int64_t((__int128(a) * b) / c);
}

} // namespace

MediaWaveform::DensePeaks MediaWaveform::densePeaks(const QString& path, int peaksPerSecond, int maxCount)
{
    DensePeaks result;
    if (peaksPerSecond <= 0 || maxCount <= 0)
        return result;
    const QString absolute = absolutePath(path);
    if (absolute.isEmpty())
        return result;
    MediaInterrupt interrupt;
    FfmpegPtr<AVFormatContext> format;
    FfmpegPtr<AVCodecContext> codec;
    int streamIndex = -1;
    if (!openAudioDecoder(absolute, interrupt, format, streamIndex, codec))
        return result;

    const AVStream* stream = format->streams[streamIndex];
    const int sampleRate = sampleRateOf(codec.get(), stream);
    const int channels = codec->ch_layout.nb_channels;

    // A stream that starts after the file's start (sound after the picture) is silent until then, as
    // it plays: that lead is counted as samples of silence before its own.
    std::int64_t lead = 0;
    if (sampleRate > 0 && stream->start_time != AV_NOPTS_VALUE) {
        const std::int64_t leadUs
            = av_rescale_q(stream->start_time, stream->time_base, AVRational{1, 1000000}) - mediaStartUs(format.get());
        lead = leadUs > 0 ? av_rescale(leadUs, sampleRate, 1000000) : 0;
    }

    // Sample frames the stream should hold (its lead included), from its own duration, else the
    // container's, which already spans the lead.
    std::int64_t expected = 0;
    if (sampleRate > 0) {
        if (stream->duration > 0 && stream->time_base.num > 0 && stream->time_base.den > 0)
            expected = lead + av_rescale_q(stream->duration, stream->time_base, AVRational{1, sampleRate});
        else if (format->duration > 0)
            expected = av_rescale(format->duration, sampleRate, 1000000);
    }

    const bool fixedCount = sampleRate > 0 && expected >= 1;
    std::int64_t decoded = 0; // F, the lead included
    bool anyDecoded = false;
    QList<float> values;
    QList<float> dense;
    std::int64_t count = 0; // N
    double duration = 0.0;  // D

    if (fixedCount) {
        duration = double(expected) / sampleRate;
        const double wanted = std::ceil(double(peaksPerSecond) * duration);
        count = std::max<std::int64_t>(1, std::int64_t(std::min(double(maxCount), wanted)));
        values.fill(0.0f, count);
        // Sample frame n goes to value n * N / E (clamped to N - 1); walk the boundaries instead.
        std::int64_t index = 0;
        auto boundary = [&](std::int64_t k) { // first n with n * N / E >= k
            return k >= count ? std::numeric_limits<std::int64_t>::max()
                              : std::int64_t((__int128(k) * expected + count - 1) / count);
        };
        std::int64_t next = boundary(1);
        float* out = values.data();
        decoded = std::min(lead, expected - 1);
        decodeFrames(format.get(), streamIndex, codec.get(), true, [&](const AVFrame* frame) {
            visitMagnitudes(frame, channels, [&](int, float m) {
                anyDecoded = true;
                while (decoded >= next) {
                    ++index;
                    next = boundary(index + 1);
                }
                out[index] = std::max(out[index], m);
                ++decoded;
            });
            return true;
        });
    } else {
        // 5 ms buckets of the whole stream.
        const int bucketFrames = sampleRate > 0 ? std::max(1, sampleRate / 200) : 1;
        dense.fill(0.0f, lead / bucketFrames);
        decoded = lead / bucketFrames * bucketFrames;
        int inBucket = 0;
        float bucketPeak = 0.0f;
        decodeFrames(format.get(), streamIndex, codec.get(), true, [&](const AVFrame* frame) {
            visitMagnitudes(frame, channels, [&](int, float m) {
                anyDecoded = true;
                bucketPeak = std::max(bucketPeak, m);
                if (++inBucket == bucketFrames) {
                    dense.append(bucketPeak);
                    inBucket = 0;
                    bucketPeak = 0.0f;
                }
                ++decoded;
            });
            return true;
        });
        if (inBucket > 0)
            dense.append(bucketPeak);
    }
    codec.reset();
    format.reset();

    if (!anyDecoded) {
        if (fixedCount) {
            result.peaks.fill(kNothingDecodedLevel, count);
            result.durationSeconds = duration;
        }
        return result;
    }

    if (fixedCount) {
        if (decoded + decoded / 10 < expected) {
            // The stream delivered noticeably less than its metadata promised: spread what was
            // filled over the whole list.
            QList<float> stretched(count, 0.0f);
            for (std::int64_t i = 0; i < count; ++i) {
                const float v = values[i];
                if (v > 0.0f) {
                    const std::int64_t at = std::clamp<std::int64_t>(mulDiv(i, expected, decoded), 0, count - 1);
                    stretched[at] = std::max(stretched[at], v);
                }
            }
            result.peaks = std::move(stretched);
            result.durationSeconds = double(decoded) / sampleRate;
        } else {
            result.peaks = std::move(values);
            result.durationSeconds = duration;
        }
        return result;
    }

    result.durationSeconds = sampleRate > 0 ? double(decoded) / sampleRate : 0.0;
    const double wanted = std::ceil(double(peaksPerSecond) * result.durationSeconds);
    const std::int64_t target = std::max<std::int64_t>(1, std::int64_t(std::min(double(maxCount), wanted)));
    const std::int64_t length = dense.size();
    if (length > target) {
        QList<float> pooled(target, 0.0f);
        for (std::int64_t i = 0; i < length; ++i) {
            const std::int64_t at = std::clamp<std::int64_t>(mulDiv(i, target, length), 0, target - 1);
            pooled[at] = std::max(pooled[at], dense[i]);
        }
        result.peaks = std::move(pooled);
    } else {
        result.peaks = std::move(dense);
    }
    return result;
}

QList<float> MediaWaveform::peaksForRange(const QString& path, double startSeconds, double endSeconds,
                                          int peaksPerSecond)
{
    if (peaksPerSecond < 1 || !(startSeconds < endSeconds) || !std::isfinite(endSeconds))
        return {};
    const QString absolute = absolutePath(path);
    if (absolute.isEmpty())
        return {};
    MediaInterrupt interrupt;
    FfmpegPtr<AVFormatContext> format;
    FfmpegPtr<AVCodecContext> codec;
    int streamIndex = -1;
    if (!openAudioDecoder(absolute, interrupt, format, streamIndex, codec))
        return {};
    AVStream* stream = format->streams[streamIndex];
    const int sampleRate = sampleRateOf(codec.get(), stream);
    if (sampleRate <= 0)
        return {};

    const double start = startSeconds > 0.0 ? startSeconds : 0.0;
    const double wanted = std::ceil((endSeconds - start) * peaksPerSecond);
    if (!(wanted >= 1.0) || wanted > double(std::numeric_limits<int>::max()))
        return {};
    const std::int64_t count = std::int64_t(wanted);
    QList<float> values(count, 0.0f);
    float* out = values.data();

    // Seeks before the start by the codec's pre-roll, so the first values decode as in a full decode
    // and an inexact seek (MP3) does not land after the start. Source time 0 is the file's start, so a
    // stream that starts after the picture's has its sound drawn where it plays.
    const std::int64_t streamStart = av_rescale_q(mediaStartUs(format.get()), AVRational{1, 1000000}, stream->time_base);
    const std::int64_t startUs = std::int64_t(start * 1000000.0) - audioSeekPrerollUs(stream->codecpar);
    const std::int64_t seekTarget = av_rescale_q(startUs, AVRational{1, 1000000}, stream->time_base) + streamStart;
    if (av_seek_frame(format.get(), streamIndex, seekTarget, AVSEEK_FLAG_BACKWARD) < 0)
        avformat_seek_file(format.get(), streamIndex, std::numeric_limits<std::int64_t>::min(), seekTarget,
                           std::numeric_limits<std::int64_t>::max(), 0);
    avcodec_flush_buffers(codec.get());

    const double timeBase = av_q2d(stream->time_base);
    const int channels = codec->ch_layout.nb_channels;
    double previousEnd = start;
    bool landed = false;
    decodeFrames(format.get(), streamIndex, codec.get(), false, [&](const AVFrame* frame) {
        if (frame->nb_samples <= 0 || channels < 1 || av_get_bytes_per_sample(AVSampleFormat(frame->format)) <= 0)
            return true;
        const std::int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                                  : frame->pts;
        const double t0 = stamp != AV_NOPTS_VALUE ? double(stamp - streamStart) * timeBase : previousEnd;
        if (t0 >= endSeconds)
            return false;
        const double t1 = t0 + double(frame->nb_samples) / sampleRate;
        previousEnd = t1;
        if (t1 <= start)
            return true;
        visitMagnitudes(frame, channels, [&](int i, float m) {
            const double t = t0 + double(i) / sampleRate;
            if (t < start)
                return;
            const auto k = std::int64_t((t - start) * peaksPerSecond);
            if (k >= 0 && k < count) {
                out[k] = std::max(out[k], m);
                landed = true;
            }
        });
        return true;
    });

    if (!landed)
        return {};
    return values;
}

QVariantList MediaWaveform::voicePeaksFromPcm(const float* samples, int frames, int sampleRate, int count)
{
    if (!samples || frames <= 0 || count <= 0 || sampleRate <= 0)
        return {};
    VoicePeakStream stream(sampleRate, frames, count);
    stream.push(samples, frames);
    return stream.values();
}

} // namespace ornik
