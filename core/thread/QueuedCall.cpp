#include "thread/QueuedCall.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <mutex>

namespace ornik {

namespace {

// Held while a call is queued or a task handed to a pool (until Qt has let go of the caller's reference)
// and taken by the call or task before it reads what it holds. Never held while one runs.
std::mutex& handover()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void queueOnObject(QObject* context, std::function<void()> fn)
{
    const std::lock_guard<std::mutex> posting(handover());
    QMetaObject::invokeMethod(
        context,
        [fn = std::move(fn)] {
            { const std::lock_guard<std::mutex> taken(handover()); }
            fn();
        },
        Qt::QueuedConnection);
}

void startOnPool(QThreadPool* pool, std::function<void()> fn, int priority)
{
    const std::lock_guard<std::mutex> handing(handover());
    pool->start(
        [fn = std::move(fn)]() mutable {
            { const std::lock_guard<std::mutex> taken(handover()); }
            const auto task = std::move(fn); // gone before the pool counts the task as done
            task();
        },
        priority);
}

} // namespace ornik
