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

namespace ornik {

namespace {

// Sample aspect ratios beyond this (either way) are taken as broken tags, not as a picture's shape.
constexpr double kMaxSampleAspect = 8.0;

int displayWidthOf(const AVFormatContext* format, const AVStream* stream)
{
    const int width = stream->codecpar->width;
    const AVRational aspect
        = av_guess_sample_aspect_ratio(const_cast<AVFormatContext*>(format), const_cast<AVStream*>(stream), nullptr);
    if (width <= 0 || aspect.num <= 0 || aspect.den <= 0)
        return width;
    const double ratio = av_q2d(aspect);
    if (ratio > kMaxSampleAspect || ratio < 1.0 / kMaxSampleAspect)
        return width;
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

} // namespace

int MediaProbe::rotationDegreesFromDisplayAngle(double counterClockwiseDegrees)
{
    if (std::isnan(counterClockwiseDegrees))
        return 0;
    int degrees = int(std::lround(-counterClockwiseDegrees) % 360);
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

MediaInfo MediaProbe::probe(const QString& path, const JobToken* cancel)
{
    MediaInfo info;
    info.path = path;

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
    if (readableEnd >= 0) {
        const TimeUs start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        info.durationUs = std::max<TimeUs>(0, readableEnd - start);
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* stream = format->streams[i];
            const TimeUs streamStart = stream->start_time != AV_NOPTS_VALUE
                                           ? av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q)
                                           : start;
            TimeUs& duration = info.streams[int(i)].durationUs;
            duration = std::clamp<TimeUs>(readableEnd - streamStart, 0, duration);
        }
    }
    info.ok = true;
    return info;
}

} // namespace ornik
