#include "media/ClipReaderPool.h"

#include "media/ClipReaderWorker.h"

#include <QMetaType>
#include <QMutexLocker>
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

// At process exit: every worker closes its file and its thread ends, video workers first.
ClipReaderPool::~ClipReaderPool()
{
    QMutexLocker locker(&mutex);
    stopWorkersLocked(videoWorkers);
    stopWorkersLocked(audioWorkers);
}

void ClipReaderPool::stopWorkersLocked(WorkerMap& map)
{
    for (auto& [path, entry] : map) {
        ClipReaderWorker* worker = entry.worker.get();
        QMetaObject::invokeMethod(worker, [worker] { worker->closePath(); }, Qt::BlockingQueuedConnection);
        entry.thread->quit();
        entry.thread->wait();
        entry.worker.reset();
        entry.thread.reset();
    }
    map.clear();
}

ClipReaderWorker* ClipReaderPool::ensureWorker(WorkerMap& map, const QString& path)
{
    QMutexLocker locker(&mutex);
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
    QMetaObject::invokeMethod(worker, [worker, path] { worker->openPath(path); }, Qt::QueuedConnection);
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
    QMetaObject::invokeMethod(
        worker, [&] { image = worker->decodeVideo(sourceUs, maxWidth, maxHeight); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        worker, [worker, maxWidth, maxHeight] { worker->prefetchNextVideo(maxWidth, maxHeight); },
        Qt::QueuedConnection);
    return image;
}

Nv12Frame ClipReaderPool::readVideoFrameNv12(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    if (path.isEmpty())
        return Nv12Frame();
    ClipReaderWorker* worker = ensureWorker(videoWorkers, path);
    Nv12Frame frame;
    QMetaObject::invokeMethod(
        worker, [&] { frame = worker->decodeVideoNv12(sourceUs, maxWidth, maxHeight); },
        Qt::BlockingQueuedConnection);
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
    QMetaObject::invokeMethod(
        worker,
        [&] { frames = worker->decodeAudio(sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut); },
        Qt::BlockingQueuedConnection);
    return frames;
}

void ClipReaderPool::warmVideoFrames(const QList<VideoRequest>& requests)
{
    for (const VideoRequest& request : requests) {
        if (request.path.isEmpty())
            continue;
        ClipReaderWorker* worker = ensureWorker(videoWorkers, request.path);
        QMetaObject::invokeMethod(
            worker, [worker, request] { worker->decodeVideoNv12(request.sourceUs, request.maxWidth, request.maxHeight); },
            Qt::QueuedConnection);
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
