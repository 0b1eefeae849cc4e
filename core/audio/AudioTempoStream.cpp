/*
 * Stretches interleaved stereo float audio in time by running it through an FFmpeg graph that ends
 * in a sink. Each push sends source frames into the graph and at once moves whatever the sink has
 * ready into a float queue, from which pull copies. Lead-in takes the same path, but a drop
 * counter discards its output before it reaches the queue. Input is taken only after a successful
 * start; once the stream has ended, the queue can still be pulled, but new input needs another
 * start.
 */
#include "audio/AudioTempoStream.h"

#include "audio/AudioAtempo.h"
#include "media/FfmpegFilterChain.h"
#include "media/FfmpegPtr.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace ornik {

namespace {

// Zero, negative, NaN and infinite tempos all become 1, so later divisions by the tempo are sound.
double effectiveTempo(double tempo)
{
    return tempo > 0.0 && std::isfinite(tempo) ? tempo : 1.0;
}

} // namespace

struct AudioTempoStream::Impl
{
    // Graph and its filter instances (owned by the graph).
    FfmpegPtr<AVFilterGraph> graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    std::vector<AVFilterContext*> stages; // atempo instances in chain order
    FfmpegPtr<AVFrame> sinkFrame; // reused for every frame taken from the sink

    int sampleRate = 0;
    double tempo = 1.0;
    // Doubles as the next frame's timestamp, since the graph's time base is one source frame.
    std::int64_t nextPts = 0;   // source frames pushed so far
    std::int64_t dropFrames = 0; // stretched frames still to discard (lead-in)
    bool ended = false;

    // Stretched frames: interleaved floats from `head` to the end.
    std::vector<float> queue;
    // Counts floats, not frames, so it moves in steps of two.
    size_t head = 0;

    bool build(int rate, double t);
    bool feed(const float* interleaved, int frames);
    bool drain();
    void append(const AVFrame* frame);
};

// A failure can leave members half set; start then calls close to clear them.
bool AudioTempoStream::Impl::build(int rate, double t)
{
    graph.reset(avfilter_graph_alloc());
    const AVFilter* bufferSource = avfilter_get_by_name("abuffer");
    const AVFilter* bufferSink = avfilter_get_by_name("abuffersink");
    if (!graph || !bufferSource || !bufferSink)
        return false;

    const QByteArray sourceArgs =
        QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=flt:channel_layout=stereo").arg(rate).toUtf8();
    if (avfilter_graph_create_filter(&source, bufferSource, "in", sourceArgs.constData(), nullptr, graph.get()) < 0
        || avfilter_graph_create_filter(&sink, bufferSink, "out", nullptr, nullptr, graph.get()) < 0)
        return false;

    if (!linkFilterChain(graph.get(), source, sink, AudioAtempo::chainText(t).toUtf8().constData()))
        return false;

    // setTempo sends its n-th stage tempo to the n-th entry, so this list must keep chain order.
    // Matching by filter name leaves out the source, the sink and any other filter.
    stages.clear();
    for (unsigned i = 0; i < graph->nb_filters; ++i) {
        AVFilterContext* filter = graph->filters[i];
        if (std::strcmp(filter->filter->name, "atempo") == 0)
            stages.push_back(filter);
    }
    sinkFrame.reset(av_frame_alloc());
    if (!sinkFrame)
        return false;

    sampleRate = rate;
    tempo = t;
    return true;
}

bool AudioTempoStream::Impl::feed(const float* interleaved, int frames)
{
    FfmpegPtr<AVFrame> frame(av_frame_alloc());
    if (!frame)
        return false;
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = sampleRate;
    av_channel_layout_default(&frame->ch_layout, 2);
    frame->nb_samples = frames;
    frame->pts = nextPts;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    std::memcpy(frame->data[0], interleaved, sizeof(float) * 2 * size_t(frames));
    // With KEEP_REF the graph takes its own reference, and this frame is still released here on
    // return.
    if (av_buffersrc_add_frame_flags(source, frame.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        return false;
    nextPts += frames;
    return drain();
}

// Moves everything the sink has ready into the queue.
bool AudioTempoStream::Impl::drain()
{
    for (;;) {
        const int ret = av_buffersink_get_frame(sink, sinkFrame.get());
        // EAGAIN means the graph wants more input and EOF that it is fully flushed; both are
        // normal ends of the loop.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0)
            return false;
        append(sinkFrame.get());
        av_frame_unref(sinkFrame.get());
    }
}

// Lead-in may end inside a frame. With 1500 frames to drop and sink frames of 1024, the first is
// dropped whole, then the second loses 476 and queues 548.
void AudioTempoStream::Impl::append(const AVFrame* frame)
{
    int first = 0;
    if (dropFrames > 0) {
        const int dropped = int(std::min<std::int64_t>(dropFrames, frame->nb_samples));
        dropFrames -= dropped;
        first = dropped;
    }
    const int frames = frame->nb_samples - first;
    if (frames <= 0)
        return;
    // Reuse the front of the queue before growing it.
    if (head > 0 && queue.size() + 2 * size_t(frames) > queue.capacity()) {
        // Moves the unread floats to the front, which is done only when the new frames would not
        // fit behind them.
        queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(head));
        head = 0;
    }
    const size_t at = queue.size();
    queue.resize(at + 2 * size_t(frames));
    const int copied = copyStereo(frame, first, queue.data() + at, frames);
    // Trims the space that was not filled, which is all of it when the sample format is not packed
    // float.
    queue.resize(at + 2 * size_t(copied));
}

AudioTempoStream::AudioTempoStream() : d(std::make_unique<Impl>()) {}
AudioTempoStream::~AudioTempoStream() = default;
AudioTempoStream::AudioTempoStream(AudioTempoStream&&) noexcept = default;
AudioTempoStream& AudioTempoStream::operator=(AudioTempoStream&&) noexcept = default;

bool AudioTempoStream::start(int sampleRate, double tempo)
{
    close();
    if (sampleRate <= 0)
        return false;
    if (!d->build(sampleRate, effectiveTempo(tempo))) {
        close();
        return false;
    }
    // About a second of stretched audio before the queue first grows.
    d->queue.reserve(2 * size_t(sampleRate));
    return true;
}

void AudioTempoStream::close()
{
    // The stage, source and sink pointers refer to filters owned by the graph, so they are cleared
    // before it is freed.
    d->stages.clear();
    d->source = nullptr;
    d->sink = nullptr;
    d->graph.reset();
    d->sinkFrame.reset();
    d->sampleRate = 0;
    d->tempo = 1.0;
    d->nextPts = 0;
    d->dropFrames = 0;
    d->ended = false;
    d->queue.clear();
    d->head = 0;
}

bool AudioTempoStream::isOpen() const
{
    return d->graph != nullptr;
}

bool AudioTempoStream::isEnded() const
{
    return d->ended;
}

int AudioTempoStream::sampleRate() const
{
    return d->sampleRate;
}

double AudioTempoStream::tempo() const
{
    return d->tempo;
}

bool AudioTempoStream::needsRestart(double tempo) const
{
    return !isOpen() || AudioAtempo::stageCount(tempo) != int(d->stages.size());
}

bool AudioTempoStream::setTempo(double tempo)
{
    if (d->ended || needsRestart(tempo))
        return false;
    // The new value also steers pushLeadIn and sourceFramesFor, so it is stored only after every
    // stage has accepted its command.
    const double t = effectiveTempo(tempo);
    // Formatted on the stack: a speed curve changes the tempo on every block of the mixing thread.
    size_t stage = 0;
    bool ok = true;
    AudioAtempo::forEachStage(t, [&](double stageTempo, bool) {
        char value[32];
        // Writes four decimals, such as 1.5000, whatever the locale. to_chars adds no terminator,
        // so one byte is held back for it.
        const auto end = std::to_chars(value, value + sizeof(value) - 1, stageTempo, std::chars_format::fixed, 4).ptr;
        *end = '\0';
        ok = ok && stage < d->stages.size()
            && avfilter_graph_send_command(d->graph.get(), d->stages[stage]->name, "tempo", value, nullptr, 0, 0) >= 0;
        ++stage;
    });
    if (!ok)
        return false;
    d->tempo = t;
    return true;
}

bool AudioTempoStream::push(const float* interleaved, int frames)
{
    if (!isOpen() || d->ended)
        return false;
    if (frames <= 0)
        return true;
    if (!interleaved)
        return false;
    if (!d->feed(interleaved, frames)) {
        // A graph failure is final for this run: later pushes are refused until start builds a new
        // graph.
        d->ended = true;
        return false;
    }
    return true;
}

bool AudioTempoStream::pushLeadIn(const float* interleaved, int frames)
{
    if (!isOpen() || d->ended)
        return false;
    // Raised before the push, because push drains the sink immediately. At tempo 1.5, 4096 lead-in
    // frames add 2731 to the count; a later tempo change does not adjust it.
    d->dropFrames += std::llround(std::max(frames, 0) / d->tempo);
    return push(interleaved, frames);
}

bool AudioTempoStream::endOfInput()
{
    if (!isOpen() || d->ended)
        return false;
    // Set before the flush, so input stays refused even if flushing fails.
    d->ended = true;
    // A null frame tells the buffer source that the input is over, which makes the stages release
    // what they hold.
    if (av_buffersrc_add_frame_flags(d->source, nullptr, 0) < 0)
        return false;
    return d->drain();
}

int AudioTempoStream::available() const
{
    return int((d->queue.size() - d->head) / 2);
}

// Returns fewer frames than asked when the queue runs short and leaves the rest of the output
// untouched.
int AudioTempoStream::pull(float* out, int frames)
{
    const int n = std::min(std::max(frames, 0), available());
    if (n <= 0 || !out)
        return 0;
    std::memcpy(out, d->queue.data() + d->head, sizeof(float) * 2 * size_t(n));
    d->head += 2 * size_t(n);
    if (d->head == d->queue.size()) {
        // Emptying the queue here lets the next append start at the front without moving any
        // floats.
        d->queue.clear();
        d->head = 0;
    }
    return n;
}

int AudioTempoStream::sourceFramesFor(int frames) const
{
    const int missing = frames - available();
    if (missing <= 0)
        return 0;
    // Rounded up so a fraction of a frame is not lost: 1024 wanted with 24 queued at tempo 1.5
    // gives 1500.
    return std::max(1, int(std::ceil(missing * d->tempo)));
}

int AudioTempoStream::leadInFrames(int sampleRate, double tempo)
{
    if (sampleRate <= 0)
        return 0;
    // atempo's window: the power of two at or above a 24th of the rate.
    int window = 1;
    // At 48000 the limit is 2000, so the window becomes 2048 and one stage needs 4096 lead-in
    // frames.
    while (window < sampleRate / 24)
        window *= 2;
    return 2 * window * AudioAtempo::stageCount(tempo);
}

int AudioTempoStream::copyStereo(const AVFrame* frame, int firstFrame, float* out, int maxFrames)
{
    if (!frame || !out || frame->format != AV_SAMPLE_FMT_FLT || !frame->data[0])
        return 0;
    const int channels = frame->ch_layout.nb_channels;
    // A first frame at or past the end makes this zero or negative, and nothing is copied.
    const int n = std::min(maxFrames, frame->nb_samples - firstFrame);
    if (channels < 1 || firstFrame < 0 || n <= 0)
        return 0;
    const float* in = reinterpret_cast<const float*>(frame->data[0]) + size_t(firstFrame) * size_t(channels);
    // Mono reads the same sample for both sides; channels after the second are skipped.
    const int right = channels > 1 ? 1 : 0;
    for (int i = 0; i < n; ++i, in += channels) {
        out[2 * i] = in[0];
        out[2 * i + 1] = in[right];
    }
    return n;
}

} // namespace ornik
