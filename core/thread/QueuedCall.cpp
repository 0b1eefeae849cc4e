#include "thread/QueuedCall.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <mutex>
#include <utility>

namespace ornik {

namespace {

// Held while a call is queued or a task handed to a pool (until Qt has let go of the caller's reference)
// and taken by the call or task before it reads what it holds. Never held while one runs.
std::mutex& handover()
{
    static std::mutex mutex;
    return mutex;
}

// True on a thread while it holds handover() to post a call.
thread_local bool t_posting = false;

// The function of a queued call, taken through handover() both when it runs and when it is destroyed
// unrun (Qt drops a queued call when its context goes or its thread's events are discarded). The copies
// Qt moves from on the way in, and a call Qt refuses at once, are destroyed while posting.
class QueuedFunction
{
public:
    explicit QueuedFunction(std::function<void()> fn) : fn_(std::move(fn)) {}
    QueuedFunction(QueuedFunction&& other) noexcept : fn_(std::move(other.fn_)) { other.fn_ = nullptr; }
    QueuedFunction& operator=(QueuedFunction&&) = delete;
    // Takes the hand-over before fn_ is looked at or destroyed (after this body, outside the lock): the
    // poster wrote fn_ before letting go of it.
    ~QueuedFunction()
    {
        if (!t_posting) {
            const std::lock_guard<std::mutex> taken(handover());
        }
    }

    void operator()()
    {
        { const std::lock_guard<std::mutex> taken(handover()); }
        fn_();
    }

private:
    std::function<void()> fn_;
};

} // namespace

void queueOnObject(QObject* context, std::function<void()> fn)
{
    const std::lock_guard<std::mutex> posting(handover());
    t_posting = true;
    QMetaObject::invokeMethod(context, QueuedFunction(std::move(fn)), Qt::QueuedConnection);
    t_posting = false;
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
