/*
 * Builds the description of one media file from a single demuxer context. The open gives the
 * container and its streams, and each stream is copied into an entry at the same index, so one
 * index serves both lists. The durations are then shortened where the file proves cut short, and
 * last a few packets are read to find the usual frame rate of picture streams. That order matters:
 * the shortening uses the stated durations as upper limits, and both later steps move the
 * demuxer's read position. Only a failed open fails the probe; a rate that cannot be measured is
 * left unset.
 */
#include "media/MediaProbe.h"

#include "media/DisplayRotation.h"
#include "media/FfmpegError.h"
#include "media/FfmpegPtr.h"
#include "media/MediaInput.h"
#include "media/MediaReadableEnd.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ornik {

namespace {

// Sample aspect ratios beyond this (either way) are taken as broken tags, not as a picture's shape.
constexpr double kMaxSampleAspect = 8.0;

// Width at which the picture has its right shape when the height is kept: 720 stored columns with
// a 16:15 sample aspect give 768. The casts are there because FFmpeg's function takes non-const
// pointers.
int displayWidthOf(const AVFormatContext* format, const AVStream* stream)
{
    const int width = stream->codecpar->width;
    const AVRational aspect
        = av_guess_sample_aspect_ratio(const_cast<AVFormatContext*>(format), const_cast<AVStream*>(stream), nullptr);
    // FFmpeg gives 0/1 for an unknown aspect, and a zero denominator must not reach the division.
    if (width <= 0 || aspect.num <= 0 || aspect.den <= 0)
        return width;
    const double ratio = av_q2d(aspect);
    if (ratio > kMaxSampleAspect || ratio < 1.0 / kMaxSampleAspect)
        return width;
    // A one-column picture at ratio 1/8 would round to 0, so the result is held at 1 or more.
    return int(std::max(1L, std::lround(width * ratio)));
}

StreamInfo streamInfo(const AVFormatContext* format, const AVStream* stream)
{
    StreamInfo info;
    const AVCodecParameters* parameters = stream->codecpar;

    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id))
        info.codecName = descriptor->name ? QString::fromUtf8(descriptor->name) : QString();
    else
        info.codecName = QStringLiteral("unknown");

    // A stream's duration counts in its own time base, so 180000 at 1/90000 becomes 2000000
    // microseconds; the container's is in microseconds already.
    if (stream->duration != AV_NOPTS_VALUE)
        info.durationUs = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000000});
    else if (format->duration != AV_NOPTS_VALUE)
        info.durationUs = format->duration;

    switch (parameters->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        info.kind = StreamInfo::Kind::Audio;
        info.sampleRate = parameters->sample_rate;
        info.channels = parameters->ch_layout.nb_channels;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        info.kind = StreamInfo::Kind::Subtitle;
        break;
    case AVMEDIA_TYPE_VIDEO: {
        info.kind = StreamInfo::Kind::Video;
        info.width = parameters->width;
        info.height = parameters->height;
        info.displayWidth = displayWidthOf(format, stream);
        if (stream->avg_frame_rate.den != 0)
            info.fps = double(stream->avg_frame_rate.num) / double(stream->avg_frame_rate.den);
        info.rotationDegrees = displayRotationDegrees(stream);
        info.attachedPicture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        break;
    }
    default:
        info.kind = StreamInfo::Kind::Other;
        break;
    }
    return info;
}

// Packets read for the picture streams' frame timing: enough for a usual step, little of a large file.
constexpr int kMaxTimingPackets = 120;
// Counts packets of all streams, sound included, and is checked before each read, so the last
// packet may pass it.
constexpr std::int64_t kMaxTimingBytes = 8 << 20;

// The rate of the most common step between frame times, in stream time base units; 0 without two
// distinct times.
double usualRateOf(std::vector<std::int64_t>& times, AVRational timeBase)
{
    std::sort(times.begin(), times.end());
    // Equal times would add steps of 0, which stand for no rate.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times.size() < 2)
        return 0.0;
    std::vector<std::int64_t> steps;
    steps.reserve(times.size() - 1);
    for (size_t i = 1; i < times.size(); ++i)
        steps.push_back(times[i] - times[i - 1]);
    std::sort(steps.begin(), steps.end());
    std::int64_t usual = steps.front();
    size_t usualCount = 0;
    // Equal steps lie side by side after sorting, so each run is counted once. Times 0, 33, 67,
    // 100, 133 at 1/1000 give steps 33, 33, 33, 34: 33 wins, about 30.3 frames a second. On a tie
    // the shorter step stays, as a later run must be strictly longer.
    for (size_t run = 0; run < steps.size();) {
        size_t end = run;
        while (end < steps.size() && steps[end] == steps[run])
            ++end;
        if (end - run > usualCount) {
            usual = steps[run];
            usualCount = end - run;
        }
        run = end;
    }
    const double seconds = double(usual) * av_q2d(timeBase);
    return seconds > 0.0 ? 1.0 / seconds : 0.0;
}

// Fills `usualFps` of the picture streams from the first packets: the order is the file's, so the
// times are sorted before their steps are counted.
void fillUsualFrameRates(AVFormatContext* format, QList<StreamInfo>& streams)
{
    std::vector<std::vector<std::int64_t>> times(format->nb_streams);
    int pictureStreams = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (streams[int(i)].kind == StreamInfo::Kind::Video && !streams[int(i)].attachedPicture)
            ++pictureStreams;
    }
    if (pictureStreams == 0)
        return;
    // Reading for the file's end left the input elsewhere.
    const std::int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
    // Stream -1 means the times are in microseconds; the upper limit equals the target, so the
    // seek may land before the start but not after it.
    if (avformat_seek_file(format, -1, std::numeric_limits<std::int64_t>::min(), start, start, 0) < 0)
        return;
    FfmpegPtr<AVPacket> packet(av_packet_alloc());
    if (!packet)
        return;
    std::int64_t bytes = 0;
    int filled = 0;
    // Whatever ends the reading, the times gathered so far are used.
    while (filled < pictureStreams && bytes < kMaxTimingBytes && av_read_frame(format, packet.get()) >= 0) {
        const int index = packet->stream_index;
        bytes += packet->size;
        // Streams found while reading have no entry.
        if (index >= streams.size()) {
            av_packet_unref(packet.get());
            continue;
        }
        const StreamInfo& stream = streams[index];
        if (stream.kind == StreamInfo::Kind::Video && !stream.attachedPicture && packet->pts != AV_NOPTS_VALUE
            && int(times[size_t(index)].size()) < kMaxTimingPackets) {
            times[size_t(index)].push_back(packet->pts);
            // The limit above stops a full list from growing, so a stream reaches this count once
            // and is counted once.
            if (int(times[size_t(index)].size()) == kMaxTimingPackets)
                ++filled;
        }
        av_packet_unref(packet.get());
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (!times[i].empty())
            streams[int(i)].usualFps = usualRateOf(times[i], format->streams[i]->time_base);
    }
}

} // namespace

int MediaProbe::rotationDegreesFromDisplayAngle(double counterClockwiseDegrees)
{
    if (std::isnan(counterClockwiseDegrees))
        return 0;
    // The sign flip turns counter-clockwise into clockwise, and the remainder keeps the sign: 90
    // gives -90, then 270 below. Rounding comes first, so 359.6 gives 0, not 360.
    int degrees = int(std::lround(-counterClockwiseDegrees) % 360);
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

MediaInfo MediaProbe::probe(const QString& path, const JobToken* cancel)
{
    MediaInfo info;
    info.path = path;

    // Declared before the context so that it is destroyed after it: the context holds a pointer to
    // it for its callback.
    MediaInterrupt interrupt(cancel);
    FfmpegPtr<AVFormatContext> format;
    const int result = openMediaInputWithStreams(&format, path, &interrupt);
    if (result < 0) {
        info.errorText = mediaInputErrorText(result);
        return info;
    }

    if (format->duration != AV_NOPTS_VALUE)
        info.durationUs = format->duration;

    info.streams.reserve(int(format->nb_streams));
    for (unsigned i = 0; i < format->nb_streams; ++i)
        info.streams.append(streamInfo(format.get(), format->streams[i]));

    // A file cut short is as long as what it holds, not as its header or index says.
    const TimeUs readableEnd = readableEndUs(format.get());
    // A negative result means no cut was found, and the stated durations stand.
    if (readableEnd >= 0) {
        const TimeUs start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        // The readable end still includes the start time: an end at 12 s with a start at 2 s
        // leaves 10 s.
        info.durationUs = std::max<TimeUs>(0, readableEnd - start);
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* stream = format->streams[i];
            const TimeUs streamStart = stream->start_time != AV_NOPTS_VALUE
                                           ? av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q)
                                           : start;
            TimeUs& duration = info.streams[int(i)].durationUs;
            // The stated duration is the upper limit, so a stream that finished before the cut
            // keeps its own length, and one starting after the cut gets 0.
            duration = std::clamp<TimeUs>(readableEnd - streamStart, 0, duration);
        }
    }
    fillUsualFrameRates(format.get(), info.streams);
    info.ok = true;
    return info;
}

} // namespace ornik
