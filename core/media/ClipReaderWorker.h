#pragma once

#include "media/ClipReader.h"
#include "media/Nv12Frame.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class ClipReaderPoolTestAccess;

// One decoder thread's reader. Lives on its own thread; the slots run there, each under `mutex` for
// its whole body. The reader pool is the only user: it sends reads as blocking queued calls and
// read-ahead as queued posts.
class ClipReaderWorker : public QObject
{
    Q_OBJECT

public:
    ClipReaderWorker() = default;

    // Posts one NV12 read-ahead step unless one is already queued. Thread: any.
    void requestPrefetchNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs);

    // Test seam: called at the start of every slot body, under the worker mutex, with the worker's
    // path and the slot's name. Set it only while no worker runs a slot.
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
    QMutex mutex;

    // Any thread.
    std::atomic<int> prefetchPending{0}; // 1 while an NV12 read-ahead step is queued
    std::atomic<int> prefetchNv12Posted{0};
    std::atomic<int> prefetchNv12Run{0};
    std::atomic<int> maxPrefetchNv12Queued{0}; // most steps ever queued at once

    static std::atomic<SlotHook> slotHook;
};
