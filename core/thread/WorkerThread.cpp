#include "thread/WorkerThread.h"

#include "thread/QueuedCall.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <pthread.h>

#include <utility>

namespace ornik {

// The caller's side of a call(): told once its task has run or been dropped.
struct WorkerThread::CallState
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool ran = false;
};

// The Qt thread underneath: runs either the task loop or Qt's event loop with an idle timer.
class WorkerThread::Runner : public QThread
{
public:
    explicit Runner(WorkerThread* owner) : owner_(owner) {}

    // Worker thread only (QtEvents loop): restarts the idle period after a task.
    void restartIdleTimer()
    {
        if (idleTimer_)
            idleTimer_->start();
    }

protected:
    void run() override
    {
        const QByteArray systemName = owner_->options_.name.toUtf8().left(15);
        if (!systemName.isEmpty())
            pthread_setname_np(pthread_self(), systemName.constData());
        if (owner_->options_.loop == Loop::Tasks)
            owner_->runTasksLoop();
        else
            runEventLoop();
        owner_->noteExited();
    }

private:
    void runEventLoop()
    {
        QTimer idleTimer;
        if (owner_->options_.idleTimeout.count() > 0) {
            idleTimer.setSingleShot(true);
            idleTimer.setInterval(owner_->options_.idleTimeout);
            QObject::connect(&idleTimer, &QTimer::timeout, [this] { owner_->noteIdle(); });
            idleTimer_ = &idleTimer;
        }
        exec();
        idleTimer_ = nullptr;
    }

    WorkerThread* owner_;
    QTimer* idleTimer_ = nullptr; // worker thread only
};

WorkerThread::WorkerThread(Options options) : options_(std::move(options)), thread_(std::make_unique<Runner>(this))
{
    thread_->setObjectName(options_.name);
    if (options_.loop == Loop::QtEvents) {
        context_ = std::make_unique<QObject>();
        context_->moveToThread(thread_.get());
    }
    thread_->start(QThread::InheritPriority);
}

WorkerThread::WorkerThread(const QString& name, Loop loop) : WorkerThread(Options{name, loop, {}, {}}) {}

WorkerThread::~WorkerThread()
{
    stop();
}

bool WorkerThread::post(Task task)
{
    return enqueue(Item{std::move(task), nullptr});
}

bool WorkerThread::call(const Task& task)
{
    if (isCurrent()) {
        task();
        return true;
    }
    // The queued item refers to the caller's task and state, which outlive the wait below.
    CallState state;
    if (!enqueue(Item{[&task] { task(); }, &state}))
        return false;
    std::unique_lock<std::mutex> lock(state.mutex);
    state.finished.wait(lock, [&state] { return state.done; });
    return state.ran;
}

bool WorkerThread::enqueue(Item item)
{
    // Qt delivers no events without an application object (at process exit, say): refused at once
    // instead of waiting for ever.
    if (options_.loop == Loop::QtEvents && !QCoreApplication::instance())
        return false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_)
            return false;
        if (spare_.empty()) {
            queue_.push_back(std::move(item));
        } else {
            spare_.front() = std::move(item);
            queue_.splice(queue_.end(), spare_, spare_.begin());
        }
        // Under the lock: stop() deletes the context only after it has refused new tasks.
        if (options_.loop == Loop::QtEvents)
            queueOnObject(context_.get(), [this] { runOneQueued(); });
    }
    if (options_.loop == Loop::Tasks)
        wake_.notify_one();
    return true;
}

void WorkerThread::stop()
{
    const std::lock_guard<std::mutex> stopLock(stopMutex_);
    Q_ASSERT(!isCurrent());
    std::list<Item> dropped;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && hasExited_)
            return;
        stopping_ = true;
        dropped.swap(queue_);
    }
    for (const Item& item : dropped)
        finish(item, false);
    dropped.clear();
    wake_.notify_all();
    if (options_.loop == Loop::QtEvents)
        thread_->quit();
    thread_->wait();
    // QThread::wait is invisible to the thread sanitizer; this wait orders the thread's last steps
    // before whatever the owner does next (such as freeing the memory the thread used).
    std::unique_lock<std::mutex> lock(mutex_);
    exited_.wait(lock, [this] { return hasExited_; });
    lock.unlock();
    context_.reset();
}

void WorkerThread::noteExited()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    hasExited_ = true;
    exited_.notify_all();
}

bool WorkerThread::isCurrent() const
{
    return QThread::currentThread() == thread_.get();
}

QThread* WorkerThread::qtThread() const
{
    return thread_.get();
}

bool WorkerThread::popLocked(Item* item)
{
    if (queue_.empty())
        return false;
    *item = std::move(queue_.front());
    queue_.front() = Item();
    spare_.splice(spare_.end(), queue_, queue_.begin());
    return true;
}

void WorkerThread::finish(const Item& item, bool ran)
{
    if (!item.call)
        return;
    const std::lock_guard<std::mutex> lock(item.call->mutex);
    item.call->done = true;
    item.call->ran = ran;
    item.call->finished.notify_one();
}

void WorkerThread::runTasksLoop()
{
    const bool idleTimed = options_.idleTimeout.count() > 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto ready = [this] { return stopping_ || !queue_.empty(); };
        if (idleTimed && !idleNoted_) {
            if (!wake_.wait_for(lock, options_.idleTimeout, ready)) {
                idleNoted_ = true;
                lock.unlock();
                if (options_.onIdle)
                    options_.onIdle();
                lock.lock();
                continue;
            }
        } else {
            wake_.wait(lock, ready);
        }
        if (stopping_)
            return;
        Item item;
        popLocked(&item);
        idleNoted_ = false;
        lock.unlock();
        item.task();
        finish(item, true);
        item = Item();
        lock.lock();
    }
}

void WorkerThread::runOneQueued()
{
    Item item;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || !popLocked(&item))
            return;
        idleNoted_ = false;
    }
    item.task();
    finish(item, true);
    thread_->restartIdleTimer();
}

void WorkerThread::noteIdle()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (idleNoted_ || !queue_.empty() || stopping_)
            return;
        idleNoted_ = true;
    }
    if (options_.onIdle)
        options_.onIdle();
}

} // namespace ornik
