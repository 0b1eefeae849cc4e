#pragma once

#include "media/ClipReader.h"
#include "media/Nv12Frame.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class ClipReaderPoolTestAccess;

// One decoder thread's reader. Lives on its own thread; the slots run there, each under `mutex` for
// its whole body. The reader pool is the only user: it sends reads as blocking calls and read-ahead
// and warm-up as posts, all through the worker's event queue in the order they were made.
class ClipReaderWorker : public QObject
{
    Q_OBJECT

public:
    ClipReaderWorker() = default;

    // Posts one NV12 read-ahead step unless one is already queued. Thread: any.
    void requestPrefetchNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs);

    // Runs `task` on the worker's thread after everything queued before it: `post` returns at once,
    // `call` when the task has run (at once, without running it, when no application object exists,
    // since worker threads then deliver no queued calls). Thread: any but the worker's own. The hand-over goes through
    // standard mutexes, so that the thread sanitizer sees it (Qt's own locks are invisible to it).
    void post(std::function<void()> task);
    void call(const std::function<void()>& task);

    // Test seam: called at the start of every slot body, under the worker mutex, with the worker's
    // path and the slot's name; nullptr for none.
    using SlotHook = void (*)(const QString& path, const char* slot);
    static void setSlotHookForTesting(SlotHook hook);

public slots:
    void openPath(const QString& path);
    void closePath();
    QImage decodeVideo(ornik::TimeUs sourceUs, int maxWidth, int maxHeight);
    Nv12Frame decodeVideoNv12(ornik::TimeUs sourceUs, int maxWidth, int maxHeight);
    int decodeAudio(ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate, float* interleavedStereoOut);
    void prefetchNextVideo(int maxWidth, int maxHeight);
    void prefetchNextVideoNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs);

private:
    friend class ClipReaderPoolTestAccess;

    void enterSlot(const char* slot);

    // Worker thread only, under mutex.
    ClipReader reader;
    QString path_;
    std::mutex mutex;

    // Any thread.
    std::atomic<int> prefetchPending{0}; // 1 while an NV12 read-ahead step is queued
    std::atomic<int> prefetchNv12Posted{0};
    std::atomic<int> prefetchNv12Run{0};
    std::atomic<int> maxPrefetchNv12Queued{0}; // most steps ever queued at once

    static std::atomic<SlotHook> slotHook;
};
