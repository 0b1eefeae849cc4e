#include "media/MediaReadableEnd.h"

#include "media/FfmpegPtr.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace ornik {

namespace {

// The tail read when no index tells: enough to hold a whole Matroska cluster of most files.
constexpr std::int64_t kTailBytes = 4 * 1024 * 1024;
// Stops a tail of tiny packets from being read for long.
constexpr int kMaxTailPackets = 50000;
// Packets read at most through a file whose packets are timed by counting (an MP3 of about 15 hours).
constexpr int kMaxCountedPackets = 2000000;
// Packets ending this much short of the promised end count as a cut; less is taken as the usual
// spread of stream ends and estimated lengths.
constexpr TimeUs kCutToleranceUs = 500000;

constexpr TimeUs kNone = std::numeric_limits<TimeUs>::min();

TimeUs toUs(std::int64_t value, AVRational timeBase)
{
    return av_rescale_q(value, timeBase, AV_TIME_BASE_Q);
}

TimeUs promisedEndUs(const AVFormatContext* format)
{
    if (format->duration == AV_NOPTS_VALUE || format->duration <= 0)
        return kNone;
    return (format->start_time != AV_NOPTS_VALUE ? format->start_time : 0) + format->duration;
}

bool isCoverPicture(const AVStream* stream)
{
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

// The end the streams' own index gives, when some entry of it lies past the file's end: a cut stream
// ends at its first missing entry, a whole one where its duration says. kNone when every entry is there.
TimeUs endFromIndex(AVFormatContext* format, std::int64_t fileSize)
{
    bool cut = false;
    TimeUs end = kNone;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        if (isCoverPicture(stream))
            continue;
        const int count = avformat_index_get_entries_count(stream);
        std::int64_t firstMissing = std::numeric_limits<std::int64_t>::max();
        for (int k = 0; k < count; ++k) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, k);
            if (entry && entry->pos + entry->size > fileSize)
                firstMissing = std::min(firstMissing, entry->timestamp);
        }
        if (firstMissing != std::numeric_limits<std::int64_t>::max()) {
            cut = true;
            end = std::max(end, toUs(firstMissing, stream->time_base));
        } else if (count > 0 && stream->duration != AV_NOPTS_VALUE && stream->start_time != AV_NOPTS_VALUE) {
            end = std::max(end, toUs(stream->start_time + stream->duration, stream->time_base));
        }
    }
    return cut ? end : kNone;
}

// Demuxers whose packets carry their own times when reading starts at a byte position (clusters, pages,
// frame headers, PES headers). Others (AVI, MP3, WAV, AIFF, ...) count times from where they began, so
// their packets after such a jump would tell a wrong end.
bool timesItsPacketsAnywhere(const AVInputFormat* input)
{
    static const char* const names[] = {"matroska,webm", "flac", "ogg", "flv", "asf", "mpegts", "mpeg"};
    if (input->flags & AVFMT_NO_BYTE_SEEK)
        return false;
    return std::any_of(std::begin(names), std::end(names),
                       [input](const char* name) { return std::strcmp(input->name, name) == 0; });
}

// The latest end of the next `maxPackets` packets, of stream `onlyStream` or (-1) of every stream but
// cover pictures; kNone when none has a timestamp.
TimeUs latestPacketEnd(AVFormatContext* format, int maxPackets, int onlyStream)
{
    FfmpegPtr<AVPacket> packet(av_packet_alloc());
    if (!packet)
        return kNone;
    TimeUs end = kNone;
    for (int read = 0; read < maxPackets && av_read_frame(format, packet.get()) >= 0; ++read) {
        const AVStream* stream = format->streams[packet->stream_index];
        const bool counted = onlyStream < 0 ? !isCoverPicture(stream) : packet->stream_index == onlyStream;
        if (packet->pts != AV_NOPTS_VALUE && counted)
            end = std::max(end, toUs(packet->pts + std::max<std::int64_t>(0, packet->duration), stream->time_base));
        av_packet_unref(packet.get());
    }
    return end;
}

// The latest packet end among the file's last kTailBytes; kNone when no packet there has a timestamp.
TimeUs endFromTail(AVFormatContext* format, std::int64_t fileSize)
{
    if (!timesItsPacketsAnywhere(format->iformat))
        return kNone;
    if (av_seek_frame(format, -1, std::max<std::int64_t>(0, fileSize - kTailBytes), AVSEEK_FLAG_BYTE) < 0)
        return kNone;
    return latestPacketEnd(format, kMaxTailPackets, -1);
}

// Demuxers whose header states the length (an MP3's Xing or VBRI frame count, AIFF's sample count)
// and whose packets are timed by counting from where reading began.
bool countsItsPackets(const AVInputFormat* input)
{
    return std::strcmp(input->name, "mp3") == 0 || std::strcmp(input->name, "aiff") == 0;
}

// For a file whose sound would at its bit rate end well before the stated length, the end of its
// packets read from the start; kNone when the bytes hold the stated length (tags in front only make
// them seem to hold more).
TimeUs endFromCountedPackets(AVFormatContext* format, std::int64_t fileSize, TimeUs promised)
{
    if (!countsItsPackets(format->iformat))
        return kNone;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return kNone;
    const AVStream* stream = format->streams[index];
    const std::int64_t bitRate = stream->codecpar->bit_rate;
    if (bitRate <= 0)
        return kNone;
    const TimeUs start = stream->start_time != AV_NOPTS_VALUE ? toUs(stream->start_time, stream->time_base) : 0;
    const TimeUs bytesEnd = start + av_rescale(fileSize, 8 * AV_TIME_BASE, bitRate);
    if (bytesEnd >= promised - kCutToleranceUs || bytesEnd >= promised - (promised - start) / 20)
        return kNone;
    if (av_seek_frame(format, index, stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0, AVSEEK_FLAG_BACKWARD)
        < 0)
        return kNone;
    return latestPacketEnd(format, kMaxCountedPackets, index);
}

} // namespace

TimeUs readableEndUs(AVFormatContext* format)
{
    if (!format || !format->pb || !format->iformat)
        return -1;
    const TimeUs promised = promisedEndUs(format);
    const std::int64_t fileSize = avio_size(format->pb);
    if (promised == kNone || fileSize <= 0)
        return -1;
    // An entry past the file's end is certain; a tail's packets only tell beyond the usual spread.
    TimeUs end = endFromIndex(format, fileSize);
    if (end == kNone)
        end = endFromCountedPackets(format, fileSize, promised);
    if (end == kNone) {
        end = endFromTail(format, fileSize);
        if (end != kNone && end >= promised - kCutToleranceUs)
            return -1;
    }
    if (end == kNone || end >= promised)
        return -1;
    return std::max<TimeUs>(0, end);
}

} // namespace ornik
