#pragma once

#include "thread/QueuedCall.h"

#include <QObject>

#include <functional>
#include <mutex>
#include <utility>

namespace ornik {

// What a filmstrip tile cache's pool jobs hold of the cache: a way to post a call to the cache's
// thread that the cache cuts in its destructor. Thread: any.
class FilmstripTileCacheLink
{
public:
    explicit FilmstripTileCacheLink(QObject* target) : target_(target) {}

    // Queues `call` on the target's thread unless the link is cut. A call queued before the cut is
    // discarded with the target's other posted events when it is destroyed.
    void post(std::function<void()> call)
    {
        const std::lock_guard lock(mutex_);
        if (target_)
            queueOnObject(target_, std::move(call));
    }

    // After this returns, no further call is queued.
    void cut()
    {
        const std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject* target_; // guarded by mutex_
};

} // namespace ornik
