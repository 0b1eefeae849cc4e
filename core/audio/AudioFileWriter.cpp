/*
 * Cuts interleaved float audio of any block length into fixed-size 16-bit frames and hands them to
 * a FLAC encoder behind an EncodedFileSink. The order of calls is open, then writeFrames as often
 * as needed, then finish or abort. Samples wait in a pending buffer until a whole encoder frame is
 * there; finish sends what remains. Failures return false and put a text in the optional error
 * string.
 */
#include "audio/AudioFileWriter.h"

#include "media/EncodedFileSink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include <cmath>
#include <cstdint>
#include <vector>

namespace ornik {

namespace {

// Stands in when the encoder reports no frame size of its own.
constexpr int kDefaultFrameSize = 4608;

// Filled by position, so the order here must match the members of EncodedFileSink::Texts.
constexpr EncodedFileSink::Texts kTexts {
    "Could not create the audio container",
    "FLAC encoder not available",
    "Could not create the audio stream",
    "Could not allocate the audio encoder",
    "Could not open the FLAC encoder",
    "Could not open the audio file for writing",
    "Could not write the audio header",
    "Could not allocate audio buffers",
    "Audio writer is not open",
    "Audio encoder rejected a frame",
    "Failed to read an encoded audio packet",
    "Failed to write an audio packet",
    "Could not flush the audio encoder",
    "Could not write the audio trailer",
    "Could not move the audio file into place",
};

// The constant false result lets callers set the text and leave in one statement.
bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

// Clamped to [-1, 1], scaled by 32767 and rounded half away from zero; NaN is silence.
std::int16_t toSample16(float x)
{
    // Must come before the clamp: fmax would turn NaN into -1, which is -32767 instead of silence.
    if (std::isnan(x))
        return 0;
    x = std::fmin(std::fmax(x, -1.0f), 1.0f);
    // For example, 0.5 gives 16383.5 and becomes 16384; -1 gives -32767, so -32768 never occurs.
    return std::int16_t(std::lroundf(x * 32767.0f));
}

} // namespace

struct AudioFileWriter::Impl
{
    EncodedFileSink sink { kTexts };
    int channels = 2;
    int frameSize = kDefaultFrameSize; // samples per channel per encoder frame
    std::int64_t nextPts = 0;          // samples per channel sent so far
    std::vector<float> pending; // interleaved samples not yet encoded (fewer than one frame between calls)

    size_t frameFloats() const { return size_t(channels) * size_t(frameSize); }
    // Encodes `samples` (1..frameSize) samples per channel; only the last frame of a file may be shorter.
    bool encodeOneFrame(const float* interleaved, int samples, QString* error);
};

bool AudioFileWriter::Impl::encodeOneFrame(const float* interleaved, int samples, QString* error)
{
    AVFrame* frame = sink.frame();
    // The buffer holds frameSize samples; a shorter last frame uses its front.
    frame->nb_samples = samples;
    // The encoder may still hold a reference to the previous frame's data; this gives the frame a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(frame) < 0)
        return fail(error, "Audio frame not writable");
    auto* out = reinterpret_cast<std::int16_t*>(frame->data[0]);
    const size_t n = size_t(channels) * size_t(samples);
    for (size_t i = 0; i < n; ++i)
        out[i] = toSample16(interleaved[i]);
    // Timestamps count samples per channel, matching the 1/sampleRate time base set in open: with
    // 4608-sample frames they run 0, 4608, 9216.
    frame->pts = nextPts;
    nextPts += samples;
    return sink.send(frame, error);
}

AudioFileWriter::AudioFileWriter() : d(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
AudioFileWriter::~AudioFileWriter() = default;

bool AudioFileWriter::open(const QString& path, int sampleRate, int channels, QString* error)
{
    d->sink.reset();
    d->nextPts = 0;
    d->pending.clear();
    d->frameSize = kDefaultFrameSize;
    if (sampleRate < 1 || channels < 1)
        return fail(error, "Invalid audio format");

    d->channels = channels;
    if (!d->sink.begin(path, "flac", avcodec_find_encoder(AV_CODEC_ID_FLAC), error))
        return false;
    AVCodecContext* encoder = d->sink.encoder();
    encoder->sample_rate = sampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->time_base = AVRational{1, sampleRate};
    if (d->sink.wantsGlobalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (!d->sink.start(error))
        return false;
    // Read only after start, since libavcodec sets frame_size when an encoder is opened.
    d->frameSize = encoder->frame_size >= 1 ? encoder->frame_size : kDefaultFrameSize;

    AVFrame* frame = d->sink.frame();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sampleRate;
    // Format, channel layout and sample count must be set before av_frame_get_buffer, which sizes
    // the buffer from them.
    frame->nb_samples = d->frameSize;
    if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
        return d->sink.failAndTeardown(error, "Could not allocate the audio frame");

    d->pending.reserve(d->frameFloats());
    return true;
}

bool AudioFileWriter::writeFrames(const float* interleaved, int frames, QString* error)
{
    if (!d->sink.isOpen())
        return fail(error, kTexts.notOpen);
    if (frames <= 0)
        return true;
    if (!interleaved)
        return fail(error, "Invalid audio format");

    d->pending.insert(d->pending.end(), interleaved, interleaved + size_t(frames) * size_t(d->channels));
    const size_t block = d->frameFloats();
    size_t done = 0;
    bool ok = true;
    // In stereo with 4608-sample frames, 1000 pending plus 10000 new frames encode two blocks and
    // leave 1784. Advancing an offset and erasing once afterwards avoids shifting the remainder
    // for each block.
    while (ok && d->pending.size() - done >= block) {
        ok = d->encodeOneFrame(d->pending.data() + done, d->frameSize, error);
        done += block;
    }
    d->pending.erase(d->pending.begin(), d->pending.begin() + std::ptrdiff_t(done));
    return ok;
}

bool AudioFileWriter::finish(QString* error)
{
    if (d->sink.isFinished())
        return true;
    if (!d->sink.isOpen())
        return fail(error, kTexts.notOpen);

    // The FLAC encoder takes a shorter last frame, so the file holds exactly the samples written.
    if (!d->pending.empty()) {
        // Pending counts floats, the encoder samples per channel: 3568 stereo floats are 1784
        // samples.
        const int samples = int(d->pending.size() / size_t(d->channels));
        const bool encoded = d->encodeOneFrame(d->pending.data(), samples, error);
        d->pending.clear();
        if (!encoded)
            return false;
    }
    return d->sink.finish(error);
}

void AudioFileWriter::abort()
{
    // Pending samples and the timestamp stay as they are until the next open clears them.
    d->sink.abort();
}

} // namespace ornik
