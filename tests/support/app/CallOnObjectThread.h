#pragma once

#include "thread/QueuedCall.h"

#include <condition_variable>
#include <functional>
#include <mutex>

class QObject;

// Runs `fn` on `context`'s thread by its event loop and waits until it has run. Both ways the hand-over
// goes through a std::mutex, so the thread sanitizer sees what `fn` reads and writes ordered with the
// caller. The context's thread must run its event loop and must not be the caller's.
inline void callOnObjectThread(QObject* context, const std::function<void()>& fn)
{
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    ornik::queueOnObject(context, [&] {
        fn();
        const std::lock_guard lock(mutex);
        done = true;
        ran.notify_one();
    });
    std::unique_lock lock(mutex);
    ran.wait(lock, [&] { return done; });
}
