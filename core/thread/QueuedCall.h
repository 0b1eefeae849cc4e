#pragma once

#include <functional>

class QObject;

namespace ornik {

// Queues `fn` to run on `context`'s thread by Qt's event loop (dropped with `context`). The hand-over
// goes through a std::mutex as well, so that the thread sanitizer, which cannot see into Qt's event
// queue, sees what `fn` holds ordered before it runs. Thread: any.
void queueOnObject(QObject* context, std::function<void()> fn);

} // namespace ornik
