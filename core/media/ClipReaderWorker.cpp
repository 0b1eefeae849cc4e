#include "media/ClipReaderWorker.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <utility>

std::atomic<ClipReaderWorker::SlotHook> ClipReaderWorker::slotHook{nullptr};

void ClipReaderWorker::setSlotHookForTesting(SlotHook hook) { slotHook.store(hook); }

void ClipReaderWorker::enterSlot(const char* slot)
{
    if (const SlotHook hook = slotHook.load(std::memory_order_relaxed))
        hook(path_, slot);
}

void ClipReaderWorker::requestPrefetchNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs)
{
    int expected = 0;
    if (!prefetchPending.compare_exchange_strong(expected, 1))
        return;
    const int queued = prefetchNv12Posted.fetch_add(1) + 1 - prefetchNv12Run.load();
    int highest = maxPrefetchNv12Queued.load();
    while (queued > highest && !maxPrefetchNv12Queued.compare_exchange_weak(highest, queued)) {
    }
    post([this, maxWidth, maxHeight, readAheadUs] { prefetchNextVideoNv12(maxWidth, maxHeight, readAheadUs); });
}

namespace {

// Taken while a task is queued and by the worker before it reads the task, so that the task's
// hand-over is visible to the thread sanitizer. Never held while a task runs.
std::mutex handoverMutex;

} // namespace

void ClipReaderWorker::post(std::function<void()> task)
{
    const std::lock_guard<std::mutex> lock(handoverMutex);
    QMetaObject::invokeMethod(
        this,
        [task = std::move(task)] {
            { const std::lock_guard<std::mutex> taken(handoverMutex); }
            task();
        },
        Qt::QueuedConnection);
}

namespace {

// The caller's side of a call: told once the queued task is done with, whether it ran or was dropped
// (a thread delivers no queued calls once the application object is gone).
struct CallCompletion
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

// Owned by the queued task; tells the caller when the task is destroyed.
class CompletionNotifier
{
public:
    explicit CompletionNotifier(CallCompletion* completion) : completion_(completion) {}
    CompletionNotifier(CompletionNotifier&& other) noexcept : completion_(std::exchange(other.completion_, nullptr)) {}
    CompletionNotifier(const CompletionNotifier&) = delete;
    CompletionNotifier& operator=(const CompletionNotifier&) = delete;
    CompletionNotifier& operator=(CompletionNotifier&&) = delete;
    ~CompletionNotifier()
    {
        if (!completion_)
            return;
        const std::lock_guard<std::mutex> lock(completion_->mutex);
        completion_->done = true;
        completion_->finished.notify_one();
    }

private:
    CallCompletion* completion_;
};

} // namespace

void ClipReaderWorker::call(const std::function<void()>& task)
{
    Q_ASSERT(QThread::currentThread() != thread());
    // Without an application object worker threads deliver no queued calls.
    if (!QCoreApplication::instance())
        return;
    CallCompletion completion;
    {
        const std::lock_guard<std::mutex> lock(handoverMutex);
        QMetaObject::invokeMethod(
            this,
            [&task, notifier = CompletionNotifier(&completion)] {
                { const std::lock_guard<std::mutex> taken(handoverMutex); }
                task();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock<std::mutex> lock(completion.mutex);
    completion.finished.wait(lock, [&completion] { return completion.done; });
}

void ClipReaderWorker::openPath(const QString& path)
{
    const std::lock_guard<std::mutex> locker(mutex);
    path_ = path;
    enterSlot("openPath");
    reader.open(path);
}

void ClipReaderWorker::closePath()
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("closePath");
    reader.close();
}

QImage ClipReaderWorker::decodeVideo(ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("decodeVideo");
    QImage image;
    if (!reader.readVideoFrameAt(sourceUs, image, maxWidth, maxHeight))
        return QImage();
    return image;
}

Nv12Frame ClipReaderWorker::decodeVideoNv12(ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("decodeVideoNv12");
    Nv12Frame frame;
    if (!reader.readVideoFrameAtNv12(sourceUs, frame, maxWidth, maxHeight))
        return Nv12Frame();
    return frame;
}

int ClipReaderWorker::decodeAudio(ornik::TimeUs sourceStartUs, int sampleCount, int outputSampleRate,
                                  float* interleavedStereoOut)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("decodeAudio");
    return reader.readAudioInterleaved(sourceStartUs, sampleCount, outputSampleRate, interleavedStereoOut);
}

void ClipReaderWorker::prefetchNextVideo(int maxWidth, int maxHeight)
{
    const std::lock_guard<std::mutex> locker(mutex);
    enterSlot("prefetchNextVideo");
    reader.prefetchNextVideoFrame(maxWidth, maxHeight);
}

void ClipReaderWorker::prefetchNextVideoNv12(int maxWidth, int maxHeight, ornik::TimeUs readAheadUs)
{
    prefetchNv12Run.fetch_add(1);
    prefetchPending.store(0);
    bool more = false;
    {
        const std::lock_guard<std::mutex> locker(mutex);
        enterSlot("prefetchNextVideoNv12");
        more = reader.prefetchNextVideoFrameNv12(maxWidth, maxHeight, readAheadUs);
    }
    if (more)
        requestPrefetchNv12(maxWidth, maxHeight, readAheadUs);
}
