#pragma once

#include <functional>

class QObject;
class QThreadPool;

namespace ornik {

// Queues `fn` to run on `context`'s thread by Qt's event loop (dropped with `context`). The hand-over
// goes through a std::mutex as well, so that the thread sanitizer, which cannot see into Qt's event
// queue, sees what `fn` holds ordered before it runs. Thread: any.
void queueOnObject(QObject* context, std::function<void()> fn);

// Starts `fn` on `pool` at `priority`, handed over the same way, so the thread sanitizer, which cannot
// see into the pool's queue either, sees what `fn` holds ordered before it runs. `fn` and what it holds
// are destroyed on the pool's thread once it has run. Thread: any.
void startOnPool(QThreadPool* pool, std::function<void()> fn, int priority = 0);

} // namespace ornik
