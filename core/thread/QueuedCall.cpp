#include "thread/QueuedCall.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace ornik {

namespace {

// Held while a call is queued (until Qt has let go of the caller's reference) and taken by the call
// before it reads what it holds. Never held while a call runs.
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

} // namespace ornik
