/*
 * Finds or creates the worker for a path, holds it through a Lease while a request is made, and
 * hands the request over as a closure to run on the worker's thread. Blocking reads wait in call()
 * and return what the closure stored in a local variable; audio posts, warm-up and read-ahead go
 * through post() and outlive the lease. One mutex guards both maps, the use counts and the tick,
 * and it is not held while a request decodes. Old workers are retired only as a side effect of
 * acquire(), so a pool that gets no requests keeps its workers.
 */
#include "media/ClipReaderPool.h"

#include "media/ClipReaderWorker.h"

#include <QCoreApplication>
#include <QMetaType>

#include <algorithm>
#include <thread>
#include <utility>

namespace ornik {

ClipReaderPool& ClipReaderPool::instance()
{
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static ClipReaderPool pool;
    return pool;
}

ClipReaderPool::ClipReaderPool()
{
    // Queued slot calls look argument types up by registered name. Registering here comes before
    // any worker exists, because workers are created only by acquire() on a constructed pool.
    qRegisterMetaType<ornik::TimeUs>("ornik::TimeUs");
    qRegisterMetaType<ornik::Nv12Frame>("ornik::Nv12Frame");
}

int ClipReaderPool::machineReaderBound()
{
    // hardware_concurrency() may answer 0 when the count is unknown, and the floor covers that
    // too: 0 or 8 gives 16, 24 gives 24.
    return std::max(16, int(std::thread::hardware_concurrency()));
}

// At process exit: every worker's thread ends (queued read-ahead is dropped) and its file is closed,
// video workers first.
ClipReaderPool::~ClipReaderPool()
{
    const std::lock_guard<std::mutex> locker(mutex);
    videoWorkers.clear();
    audioWorkers.clear();
}

int ClipReaderPool::maxReaders() const
{
    const std::lock_guard<std::mutex> locker(mutex);
    return limits.maxReaders;
}

ClipReaderPool::Lease::~Lease()
{
    // retireLocked() reads `users` under the same mutex, so the count cannot drop halfway through
    // its choice. The mutex is not recursive: a lease must not end on a thread that already holds
    // it.
    const std::lock_guard<std::mutex> locker(pool_->mutex);
    --entry_->users;
}

ClipReaderPool::Lease ClipReaderPool::acquire(WorkerMap& map, const QString& path)
{
    // Declared before the lock guard and so destroyed after it. Each worker's destructor waits for
    // its running request, and with the mutex still held that wait would block every other caller
    // of the pool.
    std::vector<std::unique_ptr<ClipReaderWorker>> retired; // stopped after the mutex is released
    const std::lock_guard<std::mutex> locker(mutex);
    const Clock::time_point now = Clock::now();
    auto found = map.find(path);
    if (found == map.end()) {
        auto worker = std::make_unique<ClipReaderWorker>(limits.closeIdleAfter);
        // A raw pointer is enough in posted tasks: they run on the worker's own thread, which its
        // destructor stops before the members go.
        ClipReaderWorker* raw = worker.get();
        // Posted before the worker is known to anyone else, so it runs before every later request.
        raw->post([raw, path] { raw->openPath(path); });
        found = map.emplace(path, WorkerEntry{std::move(worker), 0, 0, now}).first;
    }
    // The lease keeps a pointer to this entry after the mutex is released. That works because
    // std::map never moves its nodes when other paths are inserted or erased.
    WorkerEntry& entry = found->second;
    // Counted and stamped before retiring, so the worker about to be returned can be neither too
    // idle nor the least recently used candidate.
    ++entry.users;
    entry.lastUse = ++tick;
    entry.lastUseTime = now;
    // Only the map in use is trimmed; an audio request never retires a video worker.
    retireLocked(map, now, &retired);
    return Lease(this, &entry);
}

// Idle too long, then least recently used beyond the bound; a worker in use is never chosen.
void ClipReaderPool::retireLocked(WorkerMap& map, Clock::time_point now,
                                  std::vector<std::unique_ptr<ClipReaderWorker>>* retired)
{
    for (auto it = map.begin(); it != map.end();) {
        // Idle time runs from the latest acquire, not from the end of the request. With the
        // default limit, a worker last acquired 60 s ago and held by nobody goes now.
        if (it->second.users == 0 && now - it->second.lastUseTime >= limits.stopIdleAfter) {
            retired->push_back(std::move(it->second.worker));
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    while (int(map.size()) > limits.maxReaders) {
        auto oldest = map.end();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Ticks are unique and rise with each acquire, so there are no ties. With a bound of
            // 16 and 17 workers, the idle one with the lowest tick goes and the loop ends.
            if (it->second.users == 0 && (oldest == map.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        }
        if (oldest == map.end())
            return; // every worker serves a request; the next acquire trims again
        retired->push_back(std::move(oldest->second.worker));
        map.erase(oldest);
    }
}

void ClipReaderPool::setReadAheadUs(ornik::TimeUs us)
{
    // Relaxed order is enough because no other data is published with the value. Steps already
    // queued keep the window they were given; the next NV12 read passes on the new one.
    readAheadUs_.store(std::max<ornik::TimeUs>(0, us), std::memory_order_relaxed);
}

QImage ClipReaderPool::readVideoFrame(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    // Without an application object worker threads deliver nothing.
    if (path.isEmpty() || !QCoreApplication::instance())
        return QImage();
    const Lease worker = acquire(videoWorkers, path);
    QImage image;
    // Capturing locals by reference works because call() returns only when the task has run or
    // will not run. If it was dropped, `image` is still null, which callers see as no frame.
    worker->call([&] { image = worker->decodeVideo(sourceUs, maxWidth, maxHeight); });
    ClipReaderWorker* raw = worker.get();
    // Queued only after the read is answered, so the caller does not wait for it. The sizes are
    // captured by value since this frame is gone when the task runs.
    worker->post([raw, maxWidth, maxHeight] { raw->prefetchNextVideo(maxWidth, maxHeight); });
    return image;
}

Nv12Frame ClipReaderPool::readVideoFrameNv12(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight,
                                             Nv12Frame::Layout layout)
{
    if (path.isEmpty() || !QCoreApplication::instance())
        return Nv12Frame();
    const Lease worker = acquire(videoWorkers, path);
    Nv12Frame frame;
    worker->call([&] { frame = worker->decodeVideoNv12(sourceUs, maxWidth, maxHeight, layout); });
    worker->requestPrefetchNv12(maxWidth, maxHeight, readAheadUs(), layout);
    return frame;
}

int ClipReaderPool::readAudioInterleaved(const QString& path, ornik::TimeUs sourceStartUs, int sampleCount,
                                         int outputSampleRate, float* interleavedStereoOut)
{
    if (path.isEmpty() || !interleavedStereoOut || sampleCount < 1 || !QCoreApplication::instance())
        return 0;
    const Lease worker = acquire(audioWorkers, path);
    // Stays 0 when the task is dropped, the same answer as for invalid arguments.
    int frames = 0;
    worker->call([&] { frames = worker->decodeAudio(sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut); });
    return frames;
}

namespace {

// Calls `done` once: with the frames read, or with -1 when the task is dropped without running.
class AudioReadCompletion
{
public:
    explicit AudioReadCompletion(std::function<void(int)> done) : done_(std::move(done)) {}
    AudioReadCompletion(const AudioReadCompletion&) = delete;
    AudioReadCompletion& operator=(const AudioReadCompletion&) = delete;
    ~AudioReadCompletion()
    {
        if (done_)
            done_(-1);
    }
    // Empties done_ before calling it, so the destructor finds nothing left and `done` cannot run
    // a second time.
    void finish(int frames) { std::exchange(done_, nullptr)(frames); }

private:
    std::function<void(int)> done_;
};

} // namespace

void ClipReaderPool::postAudioRead(const QString& path, ornik::TimeUs sourceStartUs, int sampleCount,
                                   int outputSampleRate, float* interleavedStereoOut, std::function<void(int)> done)
{
    // Shared because std::function needs a copyable closure and the completion is not copyable.
    // Made before the checks so that each way out reports: invalid arguments give 0 at once on the
    // caller's thread, and a dropped task gives -1 when the last reference goes.
    auto completion = std::make_shared<AudioReadCompletion>(std::move(done));
    if (path.isEmpty() || !interleavedStereoOut || sampleCount < 1 || !QCoreApplication::instance())
        return completion->finish(0);
    const Lease worker = acquire(audioWorkers, path);
    ClipReaderWorker* raw = worker.get();
    worker->post([raw, completion, sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut] {
        completion->finish(raw->decodeAudioAhead(sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut));
    });
}

void ClipReaderPool::warmVideoFrames(const QList<VideoRequest>& requests)
{
    if (!QCoreApplication::instance())
        return;
    for (const VideoRequest& request : requests) {
        if (request.path.isEmpty())
            continue;
        const Lease worker = acquire(videoWorkers, request.path);
        ClipReaderWorker* raw = worker.get();
        // The request is copied, as the caller's list may be gone when the task runs. The returned
        // picture is discarded; the decode matters only for what the reader keeps.
        worker->post([raw, request] {
            if (request.rgba)
                raw->decodeVideo(request.sourceUs, request.maxWidth, request.maxHeight);
            else
                raw->decodeVideoNv12(request.sourceUs, request.maxWidth, request.maxHeight, request.layout);
        });
    }
}

void ClipReaderPool::retainActivePaths(const QSet<QString>& videoPaths, const QSet<QString>& audioPaths)
{
    if (!QCoreApplication::instance())
        return;
    for (const QString& path : videoPaths) {
        // The returned lease ends with this statement. What remains is a worker that exists, has
        // its open queued and counts as just used, which moves it to the back of the retirement
        // order.
        if (!path.isEmpty())
            acquire(videoWorkers, path);
    }
    for (const QString& path : audioPaths) {
        if (!path.isEmpty())
            acquire(audioWorkers, path);
    }
}

} // namespace ornik
