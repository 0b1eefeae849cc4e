#include "audio/ClipAudioReadAhead.h"

#include "media/ClipReaderPool.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace ornik {

namespace {

constexpr int kChunkFrames = 8192;
constexpr int kChunks = 4;
constexpr qint64 kCapacityFrames = qint64(kChunkFrames) * kChunks;
// Frames before the end of the last read kept in the ring: a following read may start a frame or two
// early where block times are rounded to microseconds.
constexpr qint64 kKeepBackFrames = 16;
// A read starting this close to the previous read's end continues it.
constexpr qint64 kContinuesFrames = 16;

// The reader's mapping of a time to a frame: rounded to nearest, halves away from zero.
qint64 frameAt(TimeUs us, int rate)
{
    return (us * rate + 500000) / 1000000;
}

// The first microsecond whose frame is `frame`.
TimeUs usOfFrame(qint64 frame, int rate)
{
    return (frame * 1000000 + rate - 1) / rate;
}

} // namespace

// Frames [origin, filledEnd) have been decoded, kept at ring index (frame - origin) mod capacity; the
// frames from readFrame on are not overwritten. Fills write whole chunks at filledEnd.
struct ClipAudioReadAhead::Ring
{
    // Set by the mixing thread while no fill is in flight; read by fills.
    std::vector<float> samples = std::vector<float>(2 * size_t(kCapacityFrames));
    QString path;
    int rate = 0;
    qint64 origin = 0;

    std::atomic<qint64> filledEnd{0}; // written by fills (release), read by the mixing thread
    std::atomic<qint64> readFrame{0}; // written by the mixing thread
    std::atomic<bool> ended{false};   // a fill came back short: no more fills until a restart
    std::atomic<bool> pending{false}; // a fill is in flight
};

ClipAudioReadAhead::ClipAudioReadAhead() : ring(std::make_shared<Ring>()) {}
ClipAudioReadAhead::~ClipAudioReadAhead() = default;

int ClipAudioReadAhead::read(const QString& path, TimeUs sourceStartUs, int frames, int sampleRate, float* out)
{
    if (frames < 1 || sampleRate < 1 || !out)
        return 0;
    const qint64 frame = sourceStartUs >= 0 ? frameAt(sourceStartUs, sampleRate) : -1;
    const bool sameSource = path == lastPath && sampleRate == lastRate;
    if (ringActive && frame >= 0 && sameSource && serveFromRing(frame, frames, out)) {
        lastEndFrame = frame + frames;
        ++ringReads_;
        fillAhead();
        return frames;
    }

    const bool continues = frame >= 0 && sameSource && lastEndFrame >= 0
        && std::abs(frame - lastEndFrame) <= kContinuesFrames;
    ++poolReads_;
    const int got = std::max(0, ClipReaderPool::instance().readAudioInterleaved(
                                    path, sourceStartUs, frames, sampleRate, out));
    lastPath = path;
    lastRate = sampleRate;
    lastEndFrame = frame >= 0 ? frame + got : -1;
    ringActive = continues && got == frames;
    if (ringActive) {
        restartRing(path, sampleRate, frame + got);
        fillAhead();
    }
    return got;
}

bool ClipAudioReadAhead::serveFromRing(qint64 frame, int frames, float* out)
{
    Ring& r = *ring;
    const qint64 from = r.readFrame.load(std::memory_order_relaxed);
    if (frame < from || frame + frames > from + kCapacityFrames)
        return false;
    qint64 end = r.filledEnd.load(std::memory_order_acquire);
    if (frame + frames > end && r.pending.load(std::memory_order_acquire)
        && frame + frames <= end + kChunkFrames) {
        // The chunk in flight holds the rest: wait for it rather than read it a second time.
        r.pending.wait(true, std::memory_order_acquire);
        end = r.filledEnd.load(std::memory_order_acquire);
    }
    if (frame + frames > end)
        return false;
    const qint64 index = (frame - r.origin) % kCapacityFrames;
    const qint64 first = std::min<qint64>(frames, kCapacityFrames - index);
    std::memcpy(out, r.samples.data() + 2 * index, size_t(2 * first) * sizeof(float));
    if (first < frames)
        std::memcpy(out + 2 * first, r.samples.data(), size_t(2 * (frames - first)) * sizeof(float));
    r.readFrame.store(std::max(from, frame + frames - kKeepBackFrames), std::memory_order_release);
    return true;
}

void ClipAudioReadAhead::restartRing(const QString& path, int sampleRate, qint64 frame)
{
    Ring& r = *ring;
    r.pending.wait(true, std::memory_order_acquire);
    if (r.path != path)
        r.path = path;
    r.rate = sampleRate;
    r.origin = frame;
    r.readFrame.store(frame, std::memory_order_relaxed);
    r.filledEnd.store(frame, std::memory_order_relaxed);
    r.ended.store(false, std::memory_order_relaxed);
}

void ClipAudioReadAhead::fillAhead()
{
    Ring& r = *ring;
    if (r.pending.load(std::memory_order_acquire) || r.ended.load(std::memory_order_relaxed))
        return;
    const qint64 start = r.filledEnd.load(std::memory_order_relaxed);
    if (start + kChunkFrames > r.readFrame.load(std::memory_order_relaxed) + kCapacityFrames)
        return;
    r.pending.store(true, std::memory_order_relaxed);
    float* target = r.samples.data() + 2 * ((start - r.origin) % kCapacityFrames);
    std::shared_ptr<Ring> held = ring;
    ClipReaderPool::instance().postAudioRead(
        r.path, usOfFrame(start, r.rate), kChunkFrames, r.rate, target, [held, start](int got) {
            if (got >= 0) {
                if (got < kChunkFrames)
                    held->ended.store(true, std::memory_order_relaxed);
                held->filledEnd.store(start + got, std::memory_order_release);
            }
            held->pending.store(false, std::memory_order_release);
            held->pending.notify_all();
        });
}

} // namespace ornik
