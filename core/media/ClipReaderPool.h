#pragma once

#include "media/Nv12Frame.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

class ClipReaderPoolTestAccess;
class ClipReaderWorker;
class QThread;

// The one way the system reads decoded media. One decoder thread per media path for video reads
// and another per path for audio reads, each owning a ClipReader in a ClipReaderWorker. Reads block
// the caller until the worker has answered; warm-up and read-ahead are only posted. Reads of
// different files, and the audio and video reads of one file, run in parallel; reads of one file
// and kind run in the order they were posted. Paths are keys exactly as spelled.
//
// Thread: any, except a worker thread (a read from there would wait for itself). Reads need the
// application object: without it they answer empty at once. Workers live until process exit, when
// the pool stops them.
class ClipReaderPool
{
public:
    struct VideoRequest
    {
        QString path;
        ornik::TimeUs sourceUs = 0;
        int maxWidth = 0;
        int maxHeight = 0;
    };

    // Created on first use; registers the metatypes "ornik::TimeUs" and "Nv12Frame".
    static ClipReaderPool& instance();

    // NV12 read-ahead window handed to video workers; negative gives 0.
    void setReadAheadUs(ornik::TimeUs us);
    ornik::TimeUs readAheadUs() const { return readAheadUs_.load(std::memory_order_relaxed); }

    // RGBA8888 frame at `sourceUs` fitted into the box; null when none was decoded. Then posts one
    // RGBA read-ahead step.
    QImage readVideoFrame(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight);
    // The same as NV12; empty when none was decoded. Then asks for NV12 read-ahead with the pool's
    // window (at most one step queued per worker).
    Nv12Frame readVideoFrameNv12(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight);
    // Interleaved stereo floats from `sourceStartUs`; `interleavedStereoOut` holds 2 x `sampleCount`
    // floats, of which only the returned number of frames is written.
    int readAudioInterleaved(const QString& path, ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                             float* interleavedStereoOut);
    // Posts NV12 decodes whose frames land in the workers' caches. Never blocks on decoding.
    void warmVideoFrames(const QList<VideoRequest>& requests);
    // Makes sure a video worker exists for every path of the first set and an audio worker for every
    // path of the second. Never stops a worker.
    void retainActivePaths(const QSet<QString>& videoPaths, const QSet<QString>& audioPaths);

    ClipReaderPool(const ClipReaderPool&) = delete;
    ClipReaderPool& operator=(const ClipReaderPool&) = delete;

private:
    friend class ClipReaderPoolTestAccess;

    struct WorkerEntry
    {
        std::unique_ptr<QThread> thread;
        std::unique_ptr<ClipReaderWorker> worker; // lives on `thread`
    };
    using WorkerMap = std::map<QString, WorkerEntry>;

    ClipReaderPool();
    ~ClipReaderPool();

    // The path's worker in `map`, created (with its thread started and its openPath posted first)
    // when missing. Takes the pool mutex.
    ClipReaderWorker* ensureWorker(WorkerMap& map, const QString& path);
    void stopWorkersLocked(WorkerMap& map);

    std::mutex mutex;
    std::atomic<ornik::TimeUs> readAheadUs_{0}; // read and written without the mutex
    WorkerMap videoWorkers; // guarded by mutex
    WorkerMap audioWorkers; // guarded by mutex
};
