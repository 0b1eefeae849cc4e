#pragma once

#include "media/ClipReader.h"
#include "media/MediaFileStamp.h"
#include "media/Nv12Frame.h"
#include "model/TimeUs.h"
#include "thread/WorkerThread.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

class ClipReaderPoolTestAccess;

namespace ornik {

// One decoder thread's reader for one path. The worker lives on its own thread (an ornik::WorkerThread
// running Qt's event loop, so its slots can also be reached by queued calls); the slots run there, each
// under `mutex` for its whole body. The reader pool is the only user: it sends reads through call() and
// read-ahead and warm-up through post(), all in the order they were made.
//
// The file is opened on demand: before each read the worker looks at the file's stamp and opens it
// again when the earlier open failed and the file has changed since, or when it was rewritten or
// replaced. A reader idle for `idleCloseAfter` is closed (its decoders and their threads freed) and
// opened again by the next read.
class ClipReaderWorker : public QObject
{
    Q_OBJECT

public:
    // Starts the worker's thread. `idleCloseAfter` <= 0 never closes an idle reader.
    explicit ClipReaderWorker(std::chrono::milliseconds idleCloseAfter = std::chrono::milliseconds(0));
    // Drops queued read-ahead and warm-up, waits for the running request, ends the thread and closes
    // the reader. Thread: any but the worker's own; no request may be waiting in call().
    ~ClipReaderWorker() override;

    // Posts one NV12 read-ahead step (in `layout`) unless one is already queued. Thread: any.
    void requestPrefetchNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs,
                             Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12);

    // Runs `task` on the worker's thread after everything queued before it: `post` returns at once,
    // `call` when the task has run. False when the task was refused or dropped because the worker is
    // stopping. Thread: any but the worker's own.
    bool post(std::function<void()> task) { return thread_.post(std::move(task)); }
    bool call(const std::function<void()>& task) { return thread_.call(task); }

    // Test seam: called at the start of every slot body, under the worker mutex, with the worker's
    // path and the slot's name; nullptr for none.
    using SlotHook = void (*)(const QString& path, const char* slot);
    static void setSlotHookForTesting(SlotHook hook);

public slots:
    void openPath(const QString& path);
    void closePath();
    QImage decodeVideo(ornik::TimeUs sourceUs, int maxWidth, int maxHeight);
    Nv12Frame decodeVideoNv12(ornik::TimeUs sourceUs, int maxWidth, int maxHeight,
                              Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12);
    int decodeAudio(ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate, float* interleavedStereoOut);
    // The same for a read posted ahead of need; its own slot name tells the two apart in the hook.
    int decodeAudioAhead(ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                         float* interleavedStereoOut);
    void prefetchNextVideo(int maxWidth, int maxHeight);
    void prefetchNextVideoNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs,
                               Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12);

private:
    friend class ::ClipReaderPoolTestAccess;

    enum class ReaderState { Closed, Open, Failed };

    void enterSlot(const char* slot);
    // The body of both audio slots, under mutex, reported to the hook as `slot`.
    int decodeAudioAs(const char* slot, ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                      float* interleavedStereoOut);
    // Under mutex: opens the reader when it is closed, or when the file changed since it was opened
    // (or since the open failed). True when the reader is open.
    bool ensureOpenLocked();
    // Worker thread: closes an idle reader.
    void closeIdle();

    // Worker thread only, under mutex.
    ClipReader reader;
    QString path_;
    ReaderState state_ = ReaderState::Closed;
    MediaFileStamp stamp_; // of the file when it was last opened, or failed to open
    int openCount_ = 0;    // opens attempted, for tests
    std::mutex mutex;

    // Any thread.
    std::atomic<int> prefetchPending{0}; // 1 while an NV12 read-ahead step is queued
    std::atomic<int> prefetchNv12Posted{0};
    std::atomic<int> prefetchNv12Run{0};
    std::atomic<int> maxPrefetchNv12Queued{0}; // most steps ever queued at once

    static std::atomic<SlotHook> slotHook;

    ornik::WorkerThread thread_; // last: started once the fields above exist, stopped first
};

} // namespace ornik
