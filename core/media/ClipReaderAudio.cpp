#include "media/ClipReader.h"

#include "media/AudioSeekPreroll.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <limits>

namespace ornik {

// Audio reads: interleaved stereo float at any rate, continuing without seeks during playback.

namespace {

constexpr AVRational kMicroseconds{1, 1000000};
// A start up to this far ahead of the position decodes on and drops frames instead of seeking.
constexpr TimeUs kForwardAudioWindowUs = 2000000;
// A first frame after a seek later than the pre-roll's start by more than the slack, and not the
// stream's first, means the seek landed late: seek again this much further back, doubling, up to
// the last step below.
constexpr TimeUs kAudioStartSlackUs = 1000;
constexpr TimeUs kAudioReseekStepUs = 1000000;
constexpr TimeUs kMaxAudioReseekBackUs = 16000000;
// Packets read at most to find the audio stream's first one.
constexpr int kMaxPrimingProbePackets = 256;

// Microseconds of output frame `frame` at `rate`, rounded down.
TimeUs framesToUs(qint64 frame, int rate)
{
    return av_rescale_rnd(frame, 1000000, rate, AVRounding(AV_ROUND_DOWN));
}

} // namespace

bool ClipReader::ensureAudioDecoder()
{
    if (!formatContext || audioStreamIndex < 0)
        return false;
    if (audioCodecContext)
        return true;
    const AVStream* stream = formatContext->streams[audioStreamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return false;
    FfmpegPtr<AVCodecContext> context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return false;
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0)
        return false;
    audioPacket.reset(av_packet_alloc());
    audioFrame.reset(av_frame_alloc());
    if (!audioPacket || !audioFrame)
        return false;
    audioCodecContext = std::move(context);
    return true;
}

bool ClipReader::seekAudioStream(TimeUs t, TimeUs extraBackUs)
{
    if (!ensureAudioDecoder())
        return false;
    ++audioSeekCount;
    const AVStream* stream = formatContext->streams[audioStreamIndex];
    // Lands before t by the codec's pre-roll, so the samples at t decode as in a full decode. Before
    // the stream's first packet (encoder priming included) a backward seek finds nothing: then the
    // nearest packet, which is the first.
    const TimeUs target = t - audioSeekPrerollUs(stream->codecpar) - extraBackUs;
    if (av_seek_frame(formatContext.get(), audioStreamIndex, av_rescale_q(target, kMicroseconds, stream->time_base),
                      AVSEEK_FLAG_BACKWARD)
            < 0
        && avformat_seek_file(formatContext.get(), audioStreamIndex, std::numeric_limits<int64_t>::min(),
                              av_rescale_q(target, kMicroseconds, stream->time_base), std::numeric_limits<int64_t>::max(), 0)
            < 0)
        return false;
    // From the first packet on the decoder starts as fresh as in a full decode (a flushed one keeps
    // some history, such as the last window shape); elsewhere the pre-roll covers it.
    if (target <= audioStartUs()) {
        audioCodecContext.reset();
        if (!ensureAudioDecoder())
            return false;
    } else {
        avcodec_flush_buffers(audioCodecContext.get());
    }
    resampler.reset();
    return true;
}

TimeUs ClipReader::audioStartUs() const
{
    const AVStream* stream = formatContext->streams[audioStreamIndex];
    if (stream->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(stream->start_time, stream->time_base, kMicroseconds);
    return formatContext->start_time != AV_NOPTS_VALUE ? formatContext->start_time : 0;
}

void ClipReader::probeAudioPriming()
{
    audioPrimingProbed = true;
    audioPrimingPts = 0;
    const AVStream* stream = formatContext->streams[audioStreamIndex];
    const int sampleRate = stream->codecpar->sample_rate;
    if (stream->start_time == AV_NOPTS_VALUE || stream->start_time <= 0 || sampleRate <= 0)
        return;
    if (av_seek_frame(formatContext.get(), audioStreamIndex, stream->start_time, AVSEEK_FLAG_BACKWARD) < 0)
        return;
    audioPositionValid = false; // the next read seeks again
    FfmpegPtr<AVPacket> packet(av_packet_alloc());
    for (int read = 0; packet && read < kMaxPrimingProbePackets; ++read) {
        if (av_read_frame(formatContext.get(), packet.get()) < 0)
            return;
        if (packet->stream_index != audioStreamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        size_t size = 0;
        const uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
        const int64_t firstPts = packet->pts;
        const int64_t skippedSamples = skip && size >= 4 ? int64_t(AV_RL32(skip)) : 0;
        av_packet_unref(packet.get());
        // The priming lies between the packet at 0 and the stream's start: within one sample of it,
        // and no more than a second (a number from the file, checked before it moves any time).
        if (firstPts != 0 || skippedSamples <= 0 || skippedSamples > sampleRate)
            return;
        const int64_t skippedPts = av_rescale_q(skippedSamples, AVRational{1, sampleRate}, stream->time_base);
        const int64_t samplePts = std::max<int64_t>(1, av_rescale_q(1, AVRational{1, sampleRate}, stream->time_base));
        if (std::abs(skippedPts - stream->start_time) <= samplePts)
            audioPrimingPts = stream->start_time;
        return;
    }
}

TimeUs ClipReader::audioZeroUs() const
{
    if (audioPrimingPts == 0)
        return fileStartUs;
    return std::max(fileStartUs,
                    av_rescale_q(audioPrimingPts, formatContext->streams[audioStreamIndex]->time_base, kMicroseconds));
}

qint64 ClipReader::audioZeroFrames(int rate) const
{
    if (audioPrimingPts != 0 && audioZeroUs() != fileStartUs)
        return av_rescale_q_rnd(audioPrimingPts, formatContext->streams[audioStreamIndex]->time_base, AVRational{1, rate},
                                AVRounding(AV_ROUND_NEAR_INF));
    return av_rescale_rnd(fileStartUs, rate, 1000000, AVRounding(AV_ROUND_NEAR_INF));
}

bool ClipReader::ensureResampler(const AVFrame* frame)
{
    if (resampler)
        return true;
    // A layout of unspecified order (multichannel WAV without a channel mask) gets the default one.
    AVChannelLayout input{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input, frame->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&input, &frame->ch_layout) < 0)
        return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* context = nullptr;
    const int allocated = swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, audioOutputRate, &input,
                                              AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    // A mono source plays at its own level on both sides; the default matrix would lower it by 3 dB.
    static constexpr double kMonoToStereo[2] = {1.0, 1.0};
    const bool mono = input.nb_channels == 1;
    av_channel_layout_uninit(&input);
    if (allocated < 0 || !context || (mono && swr_set_matrix(context, kMonoToStereo, 1) < 0)
        || swr_init(context) < 0) {
        swr_free(&context);
        return false;
    }
    resampler.reset(context);
    ++resamplerBuilds;
    return true;
}

bool ClipReader::appendConvertedAudio(const AVFrame* frame)
{
    if (!ensureResampler(frame))
        return false;
    const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
    if (capacity <= 0)
        return true;
    const qsizetype old = pendingAudio.size();
    pendingAudio.resize(old + 2 * qsizetype(capacity));
    auto* target = reinterpret_cast<uint8_t*>(pendingAudio.data() + old);
    const int converted = swr_convert(resampler.get(), &target, capacity,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    pendingAudio.resize(old + 2 * qsizetype(std::max(0, converted)));
    return true;
}

void ClipReader::flushResampler()
{
    if (!resampler)
        return;
    const int capacity = swr_get_out_samples(resampler.get(), 0);
    if (capacity <= 0)
        return;
    const qsizetype old = pendingAudio.size();
    pendingAudio.resize(old + 2 * qsizetype(capacity));
    auto* target = reinterpret_cast<uint8_t*>(pendingAudio.data() + old);
    const int converted = swr_convert(resampler.get(), &target, capacity, nullptr, 0);
    pendingAudio.resize(old + 2 * qsizetype(std::max(0, converted)));
}

int ClipReader::readAudioInterleaved(TimeUs sourceStart, int count, int rate, float* out)
{
    if (!out || count < 1 || rate < 1 || !ensureAudioDecoder())
        return 0;
    if (!audioPrimingProbed)
        probeAudioPriming();
    const int previousRate = audioOutputRate;
    audioOutputRate = rate;

    // Below, times and frames are the file's: source time shifted by the file's start (or the
    // encoder priming).
    const qint64 zeroFrames = audioZeroFrames(rate);
    const TimeUs start = shiftedTime(sourceStart, audioZeroUs());

    // Samples begin at the requested start: continue when it is the position, decode on and drop
    // up to it when it lies a little ahead, seek otherwise.
    const qint64 startFrame = av_rescale_rnd(sourceStart, rate, 1000000, AVRounding(AV_ROUND_NEAR_INF)) + zeroFrames;
    const qint64 ahead = startFrame - audioPositionFrames;
    qint64 toDrop = 0;
    bool seeked = false;
    if (rate == previousRate && audioPositionValid && ahead >= 0
        && ahead <= av_rescale(kForwardAudioWindowUs, rate, 1000000)) {
        toDrop = ahead;
    } else {
        if (!seekAudioStream(start)) {
            audioPositionValid = false;
            return 0;
        }
        pendingAudio.clear();
        pendingSilenceFrames = 0;
        audioPositionValid = true;
        audioPositionFrames = startFrame;
        audioPositionUs = sourceStart;
        seeked = true;
    }

    AVCodecContext* decoder = audioCodecContext.get();
    const AVRational timeBase = formatContext->streams[audioStreamIndex]->time_base;
    bool inputEnded = false;
    TimeUs reseekBackUs = 0;
    const TimeUs prerollUs = audioSeekPrerollUs(formatContext->streams[audioStreamIndex]->codecpar);
    const auto available = [&] { return pendingSilenceFrames + pendingAudio.size() / 2; };
    for (;;) {
        if (toDrop > 0 && !seeked) {
            const qint64 silent = std::min(toDrop, pendingSilenceFrames);
            pendingSilenceFrames -= silent;
            const qint64 dropped = std::min<qint64>(toDrop - silent, pendingAudio.size() / 2);
            pendingAudio.remove(0, 2 * dropped);
            toDrop -= silent + dropped;
            audioPositionFrames += silent + dropped;
        }
        if (!seeked && toDrop == 0 && available() >= count)
            break;

        const int received = avcodec_receive_frame(decoder, audioFrame.get());
        if (received == 0) {
            if (seeked) {
                // The first frame after a seek fixes where the decoded samples lie: those before the
                // start are dropped, and times before the stream's first sample are silence.
                const int64_t pts = audioFrame->pts != AV_NOPTS_VALUE ? audioFrame->pts : 0;
                const qint64 firstFrame = av_rescale_q_rnd(pts, timeBase, AVRational{1, rate}, AVRounding(AV_ROUND_NEAR_INF));
                const TimeUs firstUs = av_rescale_q(pts, timeBase, kMicroseconds);
                if (firstUs > start - prerollUs + kAudioStartSlackUs && firstUs > audioStartUs() + kAudioStartSlackUs
                    && reseekBackUs <= kMaxAudioReseekBackUs) {
                    // The seek landed inside the stream after the pre-roll began: further back.
                    av_frame_unref(audioFrame.get());
                    reseekBackUs = reseekBackUs > 0 ? 2 * reseekBackUs : kAudioReseekStepUs;
                    if (!seekAudioStream(start, reseekBackUs)) {
                        audioPositionValid = false;
                        return 0;
                    }
                    decoder = audioCodecContext.get(); // a seek to the first packet opens a new one
                    inputEnded = false;
                    continue;
                }
                seeked = false;
                pendingSilenceFrames = std::max<qint64>(0, firstFrame - startFrame);
                toDrop = std::max<qint64>(0, startFrame - firstFrame);
                audioPositionFrames = std::min(firstFrame, startFrame);
            }
            const bool converted = appendConvertedAudio(audioFrame.get());
            av_frame_unref(audioFrame.get());
            if (!converted)
                return 0;
            continue;
        }
        if (received == AVERROR(EAGAIN)) {
            if (inputEnded)
                break;
            if (av_read_frame(formatContext.get(), audioPacket.get()) < 0) {
                avcodec_send_packet(decoder, nullptr);
                inputEnded = true;
                continue;
            }
            if (audioPacket->stream_index == audioStreamIndex)
                avcodec_send_packet(decoder, audioPacket.get());
            av_packet_unref(audioPacket.get());
            continue;
        }
        // End of stream or a decoder error: what the resampler still holds is the last sound.
        if (received == AVERROR_EOF)
            flushResampler();
        break;
    }

    qsizetype frames = 0;
    if (toDrop == 0) {
        const qint64 silent = std::min<qint64>(count, pendingSilenceFrames);
        std::fill(out, out + 2 * silent, 0.0f);
        pendingSilenceFrames -= silent;
        frames = silent + std::min<qsizetype>(count - silent, pendingAudio.size() / 2);
        const qsizetype sounding = frames - silent;
        if (sounding > 0) {
            std::memcpy(out + 2 * silent, pendingAudio.constData(), size_t(2 * sounding) * sizeof(float));
            pendingAudio.remove(0, 2 * sounding);
        }
        audioPositionFrames += frames;
    }
    audioPositionUs = framesToUs(audioPositionFrames - zeroFrames, rate);
    return int(frames);
}

} // namespace ornik
