#include "media/ClipReaderPool.h"

#include "media/ClipReaderWorker.h"

#include <QMetaType>
#include <QThread>

#include <algorithm>

ClipReaderPool& ClipReaderPool::instance()
{
    static ClipReaderPool pool;
    return pool;
}

ClipReaderPool::ClipReaderPool()
{
    qRegisterMetaType<ornik::TimeUs>("ornik::TimeUs");
    qRegisterMetaType<Nv12Frame>("Nv12Frame");
}

// At process exit: every worker's thread ends and its file is closed, video workers first.
ClipReaderPool::~ClipReaderPool()
{
    const std::lock_guard<std::mutex> locker(mutex);
    stopWorkersLocked(videoWorkers);
    stopWorkersLocked(audioWorkers);
}

// Once the application object is gone, a worker thread delivers no more queued calls: each thread
// is ended first (after the call it is running; queued read-ahead is dropped), then its reader is
// closed here.
void ClipReaderPool::stopWorkersLocked(WorkerMap& map)
{
    for (auto& [path, entry] : map) {
        entry.thread->quit();
        entry.thread->wait();
        entry.worker->closePath();
        entry.worker.reset();
        entry.thread.reset();
    }
    map.clear();
}

ClipReaderWorker* ClipReaderPool::ensureWorker(WorkerMap& map, const QString& path)
{
    const std::lock_guard<std::mutex> locker(mutex);
    const auto found = map.find(path);
    if (found != map.end())
        return found->second.worker.get();

    WorkerEntry entry;
    entry.thread = std::make_unique<QThread>();
    entry.worker = std::make_unique<ClipReaderWorker>();
    entry.worker->moveToThread(entry.thread.get());
    entry.thread->start(QThread::InheritPriority);
    ClipReaderWorker* worker = entry.worker.get();
    // Posted before the worker is known to anyone else, so it runs before every later request.
    worker->post([worker, path] { worker->openPath(path); });
    map.emplace(path, std::move(entry));
    return worker;
}

void ClipReaderPool::setReadAheadUs(ornik::TimeUs us)
{
    readAheadUs_.store(std::max<ornik::TimeUs>(0, us), std::memory_order_relaxed);
}

QImage ClipReaderPool::readVideoFrame(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    if (path.isEmpty())
        return QImage();
    ClipReaderWorker* worker = ensureWorker(videoWorkers, path);
    QImage image;
    worker->call([&] { image = worker->decodeVideo(sourceUs, maxWidth, maxHeight); });
    worker->post([worker, maxWidth, maxHeight] { worker->prefetchNextVideo(maxWidth, maxHeight); });
    return image;
}

Nv12Frame ClipReaderPool::readVideoFrameNv12(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    if (path.isEmpty())
        return Nv12Frame();
    ClipReaderWorker* worker = ensureWorker(videoWorkers, path);
    Nv12Frame frame;
    worker->call([&] { frame = worker->decodeVideoNv12(sourceUs, maxWidth, maxHeight); });
    worker->requestPrefetchNv12(maxWidth, maxHeight, readAheadUs());
    return frame;
}

int ClipReaderPool::readAudioInterleaved(const QString& path, ornik::TimeUs sourceStartUs, int sampleCount,
                                         int outputSampleRate, float* interleavedStereoOut)
{
    if (path.isEmpty() || !interleavedStereoOut || sampleCount < 1)
        return 0;
    ClipReaderWorker* worker = ensureWorker(audioWorkers, path);
    int frames = 0;
    worker->call([&] { frames = worker->decodeAudio(sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut); });
    return frames;
}

void ClipReaderPool::warmVideoFrames(const QList<VideoRequest>& requests)
{
    for (const VideoRequest& request : requests) {
        if (request.path.isEmpty())
            continue;
        ClipReaderWorker* worker = ensureWorker(videoWorkers, request.path);
        worker->post([worker, request] { worker->decodeVideoNv12(request.sourceUs, request.maxWidth, request.maxHeight); });
    }
}

void ClipReaderPool::retainActivePaths(const QSet<QString>& videoPaths, const QSet<QString>& audioPaths)
{
    for (const QString& path : videoPaths) {
        if (!path.isEmpty())
            ensureWorker(videoWorkers, path);
    }
    for (const QString& path : audioPaths) {
        if (!path.isEmpty())
            ensureWorker(audioWorkers, path);
    }
}
