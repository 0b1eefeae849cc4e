/*
 * Runs work on the global thread pool for one owner and carries results back through the owner's
 * event queue. The set, its posters, queued functors and workers share one State by shared_ptr, so
 * the mutex and the count stay valid for whichever of them finishes last. A null owner there means
 * closed, and start() and post() both test it under the mutex.
 */
#include "controller/BackgroundJobs.h"

#include "thread/QueuedCall.h"

#include <QDebug>
#include <QObject>
#include <QThreadPool>

#include <exception>

struct BackgroundJobs::State
{
    std::mutex mutex;
    std::condition_variable returned;
    // Guarded by mutex.
    QObject* owner = nullptr; // null once closed
    int running = 0;
};

void BackgroundJobs::Poster::post(std::function<void()> fn) const
{
    const std::lock_guard lock(state_->mutex);
    if (!state_->owner)
        return;
    // Queued with the mutex still held, so close() cannot clear the owner between the test above
    // and this use.
    ornik::queueOnObject(state_->owner, [state = state_, fn = std::move(fn)] {
        {
            // A post queued before close() stays undelivered.
            const std::lock_guard check(state->mutex);
            if (!state->owner)
                return;
        }
        // The mutex is released by now, so fn may itself call start() or post(), which lock it.
        fn();
    });
}

BackgroundJobs::BackgroundJobs(QObject* owner) : state_(std::make_shared<State>())
{
    state_->owner = owner;
}

BackgroundJobs::~BackgroundJobs()
{
    close();
}

bool BackgroundJobs::start(std::function<void(const Poster&)> work)
{
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->owner)
            return false;
        // Counted before the pool gets the job, so a later close() also waits for a worker that
        // has not begun.
        ++state_->running;
    }
    ornik::startOnPool(QThreadPool::globalInstance(), [state = state_, work = std::move(work)]() mutable {
        {
            const auto job = std::move(work); // gone before the worker counts as returned
            try {
                job(Poster(state));
            } catch (const std::exception& e) {
                qWarning() << "[jobs] background worker threw:" << e.what();
            } catch (...) {
                qWarning() << "[jobs] background worker threw";
            }
        }
        const std::lock_guard done(state->mutex);
        --state->running;
        state->returned.notify_all();
    });
    return true;
}

void BackgroundJobs::close()
{
    std::unique_lock lock(state_->mutex);
    state_->owner = nullptr;
    // wait() gives up the mutex while blocked, which lets the workers take it to lower the count.
    state_->returned.wait(lock, [this] { return state_->running == 0; });
}

int BackgroundJobs::runningCount() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->running;
}
