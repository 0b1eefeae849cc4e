#include "audio/AudioFileWriter.h"

#include "media/FfmpegPtr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ornik {

namespace {

constexpr int kDefaultFrameSize = 4608;

bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

// Clamped to [-1, 1], scaled by 32767 and rounded half away from zero; NaN is silence.
std::int16_t toSample16(float x)
{
    if (std::isnan(x))
        return 0;
    x = std::fmin(std::fmax(x, -1.0f), 1.0f);
    return std::int16_t(std::lroundf(x * 32767.0f));
}

} // namespace

struct AudioFileWriter::Impl
{
    FfmpegOutputContext formatContext;
    FfmpegPtr<AVCodecContext> encoder;
    AVStream* stream = nullptr; // owned by formatContext
    FfmpegPtr<AVFrame> frame; // one reusable encoder frame
    FfmpegPtr<AVPacket> packet; // one reusable packet
    QString targetPath;
    QString partPath; // targetPath + ".part"; empty after abort
    int channels = 2;
    int frameSize = kDefaultFrameSize; // samples per channel per encoder frame
    std::int64_t nextPts = 0;          // samples per channel sent so far
    bool finished = false;
    std::vector<float> pending; // interleaved samples not yet encoded (fewer than one frame between calls)

    size_t frameFloats() const { return size_t(channels) * size_t(frameSize); }
    bool encodeOneFrame(const float* interleaved, QString* error);
    bool drainPackets(QString* error);
    void teardown();
};

bool AudioFileWriter::Impl::encodeOneFrame(const float* interleaved, QString* error)
{
    if (av_frame_make_writable(frame.get()) < 0)
        return fail(error, "Audio frame not writable");
    auto* out = reinterpret_cast<std::int16_t*>(frame->data[0]);
    const size_t n = frameFloats();
    for (size_t i = 0; i < n; ++i)
        out[i] = toSample16(interleaved[i]);
    frame->pts = nextPts;
    nextPts += frameSize;
    if (avcodec_send_frame(encoder.get(), frame.get()) < 0)
        return fail(error, "Audio encoder rejected a frame");
    return drainPackets(error);
}

bool AudioFileWriter::Impl::drainPackets(QString* error)
{
    for (;;) {
        const int ret = avcodec_receive_packet(encoder.get(), packet.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0)
            return fail(error, "Failed to read an encoded audio packet");
        // The muxer may have changed the stream's time base in avformat_write_header.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const int written = av_interleaved_write_frame(formatContext.get(), packet.get());
        av_packet_unref(packet.get());
        if (written < 0)
            return fail(error, "Failed to write an audio packet");
    }
}

void AudioFileWriter::Impl::teardown()
{
    frame.reset();
    packet.reset();
    encoder.reset();
    formatContext.reset();
    stream = nullptr;
}

AudioFileWriter::AudioFileWriter() : d(std::make_unique<Impl>()) {}

AudioFileWriter::~AudioFileWriter()
{
    abort();
}

bool AudioFileWriter::open(const QString& path, int sampleRate, int channels, QString* error)
{
    abort();
    d->finished = false;
    d->nextPts = 0;
    d->pending.clear();
    d->frameSize = kDefaultFrameSize;
    if (sampleRate < 1 || channels < 1) {
        d->teardown();
        return fail(error, "Invalid audio format");
    }

    d->targetPath = path;
    d->partPath = path + QStringLiteral(".part");
    d->channels = channels;
    if (QFile::exists(d->partPath))
        QFile::remove(d->partPath);

    const auto failAndTeardown = [this, error](const char* text) {
        d->teardown();
        return fail(error, text);
    };

    // The file protocol named explicitly, so no part of the path is taken for another protocol.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(d->partPath).absoluteFilePath());
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "flac", url.constData()) < 0 || !context)
        return failAndTeardown("Could not create the audio container");
    d->formatContext.reset(context);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    if (!codec)
        return failAndTeardown("FLAC encoder not available");
    d->stream = avformat_new_stream(context, nullptr);
    if (!d->stream)
        return failAndTeardown("Could not create the audio stream");

    d->encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* encoder = d->encoder.get();
    if (!encoder)
        return failAndTeardown("Could not allocate the audio encoder");
    encoder->sample_rate = sampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->time_base = AVRational{1, sampleRate};
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0)
        return failAndTeardown("Could not open the FLAC encoder");

    if (avcodec_parameters_from_context(d->stream->codecpar, encoder) < 0)
        return failAndTeardown("Could not create the audio stream");
    d->stream->time_base = encoder->time_base;
    d->frameSize = encoder->frame_size >= 1 ? encoder->frame_size : kDefaultFrameSize;

    if (!(context->oformat->flags & AVFMT_NOFILE) && avio_open(&context->pb, url.constData(), AVIO_FLAG_WRITE) < 0)
        return failAndTeardown("Could not open the audio file for writing");
    if (avformat_write_header(context, nullptr) < 0)
        return failAndTeardown("Could not write the audio header");

    d->packet.reset(av_packet_alloc());
    d->frame.reset(av_frame_alloc());
    if (!d->packet || !d->frame)
        return failAndTeardown("Could not allocate audio buffers");
    AVFrame* frame = d->frame.get();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sampleRate;
    if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0)
        return failAndTeardown("Could not allocate the audio frame");
    frame->nb_samples = d->frameSize;
    if (av_frame_get_buffer(frame, 0) < 0)
        return failAndTeardown("Could not allocate the audio frame");

    d->pending.reserve(d->frameFloats());
    return true;
}

bool AudioFileWriter::writeFrames(const float* interleaved, int frames, QString* error)
{
    if (!d->encoder || !d->frame)
        return fail(error, "Audio writer is not open");
    if (frames <= 0)
        return true;
    if (!interleaved)
        return fail(error, "Invalid audio format");

    d->pending.insert(d->pending.end(), interleaved, interleaved + size_t(frames) * size_t(d->channels));
    const size_t block = d->frameFloats();
    size_t done = 0;
    bool ok = true;
    while (ok && d->pending.size() - done >= block) {
        ok = d->encodeOneFrame(d->pending.data() + done, error);
        done += block;
    }
    d->pending.erase(d->pending.begin(), d->pending.begin() + std::ptrdiff_t(done));
    return ok;
}

bool AudioFileWriter::finish(QString* error)
{
    if (d->finished)
        return true;
    if (!d->encoder || !d->formatContext)
        return fail(error, "Audio writer is not open");

    if (!d->pending.empty()) {
        d->pending.resize(d->frameFloats(), 0.0f);
        const bool encoded = d->encodeOneFrame(d->pending.data(), error);
        d->pending.clear();
        if (!encoded)
            return false;
    }
    if (avcodec_send_frame(d->encoder.get(), nullptr) < 0)
        return fail(error, "Could not flush the audio encoder");
    if (!d->drainPackets(error))
        return false;
    if (av_write_trailer(d->formatContext.get()) < 0)
        return fail(error, "Could not write the audio trailer");
    d->teardown();

    // One rename over the target: the previous result stays until the new one replaces it.
    if (std::rename(QFile::encodeName(d->partPath).constData(), QFile::encodeName(d->targetPath).constData()) != 0)
        return fail(error, "Could not move the audio file into place");
    d->finished = true;
    return true;
}

void AudioFileWriter::abort()
{
    if (d->finished)
        return;
    d->teardown();
    if (!d->partPath.isEmpty() && QFile::exists(d->partPath))
        QFile::remove(d->partPath);
    d->partPath.clear();
}

} // namespace ornik
