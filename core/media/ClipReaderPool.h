#pragma once

#include "media/Nv12Frame.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class ClipReaderPoolTestAccess;

namespace ornik {

class ClipReaderWorker;

// The one way the system reads decoded media. One decoder thread per media path for video reads
// and another per path for audio reads, each owning a ClipReader in a ClipReaderWorker. Reads block
// the caller until the worker has answered; warm-up and read-ahead are only posted. Reads of
// different files, and the audio and video reads of one file, run in parallel; reads of one file
// and kind run in the order they were posted. Paths are keys exactly as spelled.
//
// Bounds: at most maxReaders() workers of each kind are kept; beyond that the least recently used
// idle one is stopped (its thread ended, its decoders freed). A worker that has served nothing for a
// while closes its reader, and one unused for longer is stopped at the next request to the pool. A
// request in flight is never cut off: a worker is only stopped while no caller is using it. A worker
// opens its file again when the earlier open failed and the file has appeared or changed since, or when
// the file was rewritten or replaced (see ClipReaderWorker).
//
// Thread: any, except a worker thread (a read from there would wait for itself). Reads need the
// application object: without it they answer empty at once. The workers left at process exit are
// stopped by the pool's destructor.
class ClipReaderPool
{
public:
    struct VideoRequest
    {
        QString path;
        ornik::TimeUs sourceUs = 0;
        int maxWidth = 0;
        int maxHeight = 0;
        Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12;
        bool rgba = false; // warm the RGBA picture readVideoFrame() answers (a matte), not the 4:2:0 one
    };

    // Created on first use; registers the metatypes "ornik::TimeUs" and "Nv12Frame".
    static ClipReaderPool& instance();

    // NV12 read-ahead window handed to video workers; negative gives 0.
    void setReadAheadUs(ornik::TimeUs us);
    ornik::TimeUs readAheadUs() const { return readAheadUs_.load(std::memory_order_relaxed); }

    // RGBA8888 frame at `sourceUs` fitted into the box; null when none was decoded. Then posts one
    // RGBA read-ahead step.
    QImage readVideoFrame(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight);
    // The same as NV12 (or planar yuv420p, as `layout` says); empty when none was decoded. Then asks
    // for read-ahead in that layout with the pool's window (at most one step queued per worker).
    Nv12Frame readVideoFrameNv12(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight,
                                 Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12);
    // Interleaved stereo floats from `sourceStartUs`; `interleavedStereoOut` holds 2 x `sampleCount`
    // floats, of which only the returned number of frames is written.
    int readAudioInterleaved(const QString& path, ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                             float* interleavedStereoOut);
    // Posts an audio read to the path's audio worker, after the reads queued before it: `done` gets the
    // frames written to `interleavedStereoOut` (as readAudioInterleaved), on the worker's thread, or -1
    // when the read was dropped (the worker stopped first). `interleavedStereoOut` must stay valid until
    // then; `done` is called exactly once. Never blocks on decoding. Thread: any but a worker's.
    void postAudioRead(const QString& path, ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                       float* interleavedStereoOut, std::function<void(int frames)> done);
    // Posts decodes (in each request's layout, or as RGBA) whose frames land in the workers' NV12 or
    // RGBA caches. Never blocks on decoding.
    void warmVideoFrames(const QList<VideoRequest>& requests);
    // Makes sure a video worker exists for every path of the first set and an audio worker for every
    // path of the second. Never stops a worker.
    void retainActivePaths(const QSet<QString>& videoPaths, const QSet<QString>& audioPaths);

    // Workers kept per kind: the machine's thread count, at least 16.
    int maxReaders() const;

    ClipReaderPool(const ClipReaderPool&) = delete;
    ClipReaderPool& operator=(const ClipReaderPool&) = delete;

private:
    friend class ::ClipReaderPoolTestAccess;

    using Clock = std::chrono::steady_clock;

    struct WorkerEntry
    {
        std::unique_ptr<ClipReaderWorker> worker; // runs on its own thread
        int users = 0;            // callers between acquire and release; never stopped while > 0
        quint64 lastUse = 0;      // pool tick of the latest acquire, for least-recently-used order
        Clock::time_point lastUseTime;
    };
    using WorkerMap = std::map<QString, WorkerEntry>;

    // A worker held by one caller for the length of one request. Stopping waits until it is gone.
    class Lease
    {
    public:
        Lease(ClipReaderPool* pool, WorkerEntry* entry) : pool_(pool), entry_(entry) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        ClipReaderWorker* operator->() const { return entry_->worker.get(); }
        ClipReaderWorker* get() const { return entry_->worker.get(); }

    private:
        ClipReaderPool* pool_;
        WorkerEntry* entry_;
    };

    // The machine's thread count, at least 16.
    static int machineReaderBound();

    struct Limits
    {
        int maxReaders = machineReaderBound();
        std::chrono::milliseconds closeIdleAfter{10000}; // a worker closes its reader
        std::chrono::milliseconds stopIdleAfter{60000};  // the pool stops the worker
    };

    ClipReaderPool();
    ~ClipReaderPool();

    // The path's worker in `map`, created (with its thread started and its openPath posted first)
    // when missing, and held until the lease ends. Stops the workers beyond the bounds, outside the
    // pool mutex.
    Lease acquire(WorkerMap& map, const QString& path);
    // Under mutex: moves the workers to stop out of `map`.
    void retireLocked(WorkerMap& map, Clock::time_point now, std::vector<std::unique_ptr<ClipReaderWorker>>* retired);

    mutable std::mutex mutex;
    std::atomic<ornik::TimeUs> readAheadUs_{0}; // read and written without the mutex
    // Guarded by mutex.
    WorkerMap videoWorkers;
    WorkerMap audioWorkers;
    Limits limits;
    quint64 tick = 0;
};

} // namespace ornik
