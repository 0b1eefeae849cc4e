/*
 * Gives tests a way into the process-wide reader pool: look a worker up by path, then pass the
 * pointer to the other methods to inspect or drive it. The worker maps and the limits are touched
 * under the pool's mutex. A worker's reader and its open count are touched under that worker's own
 * mutex, inside a job run through call(). The prefetch counters are read with load() and take no
 * lock.
 */
#pragma once

#include "media/ClipReaderPool.h"
#include "media/ClipReaderWorker.h"

#include "ClipReaderTestAccess.h"

#include <chrono>
#include <mutex>

// Access to the reader pool's workers for the media tests.
class ClipReaderPoolTestAccess
{
public:
    static int videoWorkerCount() { return workerCount(pool().videoWorkers); }
    static int audioWorkerCount() { return workerCount(pool().audioWorkers); }
    static ornik::ClipReaderWorker* videoWorker(const QString& path) { return worker(pool().videoWorkers, path); }
    static ornik::ClipReaderWorker* audioWorker(const QString& path) { return worker(pool().audioWorkers, path); }

    // Runs `f` with the worker's reader on the worker's thread, after everything queued before it.
    template <typename F>
    static void withReader(ornik::ClipReaderWorker* worker, F f)
    {
        // The lambda holds `f` by reference, so this relies on call() returning only once the job
        // has run.
        worker->call([worker, &f] {
            const std::lock_guard<std::mutex> locker(worker->mutex);
            ClipReaderTestAccess access(worker->reader);
            f(access);
        });
    }

    // Bounds of the pool; restored by the caller.
    static void setLimits(int maxReaders, std::chrono::milliseconds closeIdleAfter, std::chrono::milliseconds stopIdleAfter)
    {
        const std::lock_guard<std::mutex> locker(pool().mutex);
        pool().limits.maxReaders = maxReaders;
        pool().limits.closeIdleAfter = closeIdleAfter;
        pool().limits.stopIdleAfter = stopIdleAfter;
    }
    static void resetLimits()
    {
        // A default-made Limits carries the pool's standard values, so they are not repeated here.
        // No lock is taken at this level: setLimits() takes the mutex itself, and a std::mutex
        // must not be locked twice by one thread.
        const ornik::ClipReaderPool::Limits defaults;
        setLimits(defaults.maxReaders, defaults.closeIdleAfter, defaults.stopIdleAfter);
    }
    // Opens the worker's reader has attempted.
    static int openCount(ornik::ClipReaderWorker* worker)
    {
        int count = 0;
        worker->call([worker, &count] {
            const std::lock_guard<std::mutex> locker(worker->mutex);
            count = worker->openCount_;
        });
        return count;
    }

    static int prefetchNv12Posted(ornik::ClipReaderWorker* worker) { return worker->prefetchNv12Posted.load(); }
    static int prefetchNv12Run(ornik::ClipReaderWorker* worker) { return worker->prefetchNv12Run.load(); }
    static int maxPrefetchNv12Queued(ornik::ClipReaderWorker* worker) { return worker->maxPrefetchNv12Queued.load(); }

private:
    static ornik::ClipReaderPool& pool() { return ornik::ClipReaderPool::instance(); }
    static int workerCount(const ornik::ClipReaderPool::WorkerMap& map)
    {
        const std::lock_guard<std::mutex> locker(pool().mutex);
        return int(map.size());
    }
    static ornik::ClipReaderWorker* worker(const ornik::ClipReaderPool::WorkerMap& map, const QString& path)
    {
        const std::lock_guard<std::mutex> locker(pool().mutex);
        const auto found = map.find(path);
        // Null when the path has no worker. The map entry keeps ownership, so the pointer lasts
        // only as long as the pool keeps that worker.
        return found == map.end() ? nullptr : found->second.worker.get();
    }
};
