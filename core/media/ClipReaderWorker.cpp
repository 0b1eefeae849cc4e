/*
 * Runs one path's reader on a dedicated thread, opening, closing and reopening the file as reads
 * need it. Every slot takes the mutex, reports to the test hook and then uses the reader; decoding
 * slots first pass through ensureOpenLocked(), while read-ahead works only on a reader that is
 * already open. NV12 read-ahead feeds itself: each step queues the next one while the reader has
 * more to do, and an atomic flag keeps at most one waiting. The thread must be stopped before the
 * reader is closed for good.
 */
#include "media/ClipReaderWorker.h"

#include <utility>

namespace ornik {

std::atomic<ClipReaderWorker::SlotHook> ClipReaderWorker::slotHook{nullptr};

void ClipReaderWorker::setSlotHookForTesting(SlotHook hook) { slotHook.store(hook); }

// The thread calls closeIdle() after `idleCloseAfter` without work. Moving the object to that
// thread makes queued slot calls run there as well, beside the posted tasks.
ClipReaderWorker::ClipReaderWorker(std::chrono::milliseconds idleCloseAfter)
    : thread_(ornik::WorkerThread::Options{QString(), ornik::WorkerThread::Loop::QtEvents, idleCloseAfter,
                                           [this] { closeIdle(); }})
{
    moveToThread(thread_.qtThread());
}

ClipReaderWorker::~ClipReaderWorker()
{
    // Stopped first, because queued tasks and the idle callback use `this`. Afterwards no task can
    // reopen the reader, and it is closed on the destroying thread.
    thread_.stop();
    const std::lock_guard<std::mutex> locker(mutex);
    reader.close();
}

void ClipReaderWorker::enterSlot(const char* slot)
{
    if (const SlotHook hook = slotHook.load(std::memory_order_relaxed))
        hook(path_, slot);
}

void ClipReaderWorker::requestPrefetchNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs,
                                           Nv12Frame::Layout layout)
{
    int expected = 0;
    // Only the caller that changes 0 to 1 posts. Three requests made while a step waits add
    // nothing, so quick reads cannot pile up read-ahead in front of later reads.
    if (!prefetchPending.compare_exchange_strong(expected, 1))
        return;
    const int queued = prefetchNv12Posted.fetch_add(1) + 1 - prefetchNv12Run.load();
    int highest = maxPrefetchNv12Queued.load();
    // Raises the recorded maximum without a lock. A failed exchange reloads `highest`, so the loop
    // ends once this or another thread has stored a value at least as large.
    while (queued > highest && !maxPrefetchNv12Queued.compare_exchange_weak(highest, queued)) {
    }
    if (!post([this, maxWidth, maxHeight, readAheadUs, layout] {
            prefetchNextVideoNv12(maxWidth, maxHeight, readAheadUs, layout);
        }))
        prefetchPending.store(0);
}

bool ClipReaderWorker::ensureOpenLocked()
{
    // Taken before opening, so a file that changes during the open has a different stamp at the
    // next read and is opened again.
    const MediaFileStamp now = MediaFileStamp::of(path_);
    // An unchanged stamp settles both outcomes without touching the reader: Open answers true,
    // Failed answers false. A missing file is therefore not retried on every read, only once its
    // stamp differs.
    if (state_ != ReaderState::Closed && now == stamp_)
        return state_ == ReaderState::Open;
    reader.close();
    stamp_ = now;
    ++openCount_;
    state_ = reader.open(path_) ? ReaderState::Open : ReaderState::Failed;
    return state_ == ReaderState::Open;
}

void ClipReaderWorker::closeIdle()
{
    const std::lock_guard<std::mutex> locker(mutex);
    if (state_ == ReaderState::Open)
        reader.close();
    // Also clears Failed, so after an idle spell the next read tries the file again even with an
    // unchanged stamp. The path is kept for that reopening.
    state_ = ReaderState::Closed;
}

void ClipReaderWorker::openPath(const QString& path)
{
    const std::lock_guard<std::mutex> locker(mutex);
    path_ = path;
    enterSlot("openPath");
    // Forces a real open: the old state and stamp may belong to another path. A failure is only
    // remembered in state_, and later reads answer empty.
    state_ = ReaderState::Closed;
    ensureOpenLocked();
}

void ClipReaderWorker::closePath()
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("closePath");
    reader.close();
    state_ = ReaderState::Closed;
}

QImage ClipReaderWorker::decodeVideo(ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("decodeVideo");
    QImage image;
    // On failure a fresh null image is returned, so nothing the reader may have left in `image`
    // gets out.
    if (!ensureOpenLocked() || !reader.readVideoFrameAt(sourceUs, image, maxWidth, maxHeight))
        return QImage();
    return image;
}

Nv12Frame ClipReaderWorker::decodeVideoNv12(ornik::TimeUs sourceUs, int maxWidth, int maxHeight,
                                            Nv12Frame::Layout layout)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("decodeVideoNv12");
    Nv12Frame frame;
    if (!ensureOpenLocked() || !reader.readVideoFrameAtNv12(sourceUs, frame, maxWidth, maxHeight, layout))
        return Nv12Frame();
    return frame;
}

int ClipReaderWorker::decodeAudio(ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                                  float* interleavedStereoOut)
{
    return decodeAudioAs("decodeAudio", sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut);
}

int ClipReaderWorker::decodeAudioAhead(ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                                       float* interleavedStereoOut)
{
    return decodeAudioAs("decodeAudioAhead", sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut);
}

int ClipReaderWorker::decodeAudioAs(const char* slot, ornik::TimeUs sourceStartUs, int sampleCount,
                                    int outputSampleRate, float* interleavedStereoOut)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot(slot);
    if (!ensureOpenLocked())
        return 0;
    return reader.readAudioInterleaved(sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut);
}

// Read-ahead continues what a read started: it never opens a closed reader.
void ClipReaderWorker::prefetchNextVideo(int maxWidth, int maxHeight)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("prefetchNextVideo");
    if (state_ == ReaderState::Open)
        reader.prefetchNextVideoFrame(maxWidth, maxHeight);
}

void ClipReaderWorker::prefetchNextVideoNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs,
                                             Nv12Frame::Layout layout)
{
    prefetchNv12Run.fetch_add(1);
    // Cleared before the decode, not after it, so that a read arriving meanwhile can queue its own
    // step and the request at the end of this one is not turned away.
    prefetchPending.store(0);
    bool more = false;
    {
        const std::lock_guard<std::mutex> locker(mutex);
        enterSlot("prefetchNextVideoNv12");
        more = state_ == ReaderState::Open && reader.prefetchNextVideoFrameNv12(maxWidth, maxHeight, readAheadUs, layout);
    }
    // Going back through the queue after each step lets reads posted meanwhile run first. The
    // chain ends when the reader reports no more or is no longer open; if a step is already
    // waiting, this request does nothing.
    if (more)
        requestPrefetchNv12(maxWidth, maxHeight, readAheadUs, layout);
}

} // namespace ornik
