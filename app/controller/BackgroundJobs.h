#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

// The pool workers one owner has started. Each worker runs on the global thread pool and hands results
// back through a Poster, which queues them onto the owner's thread while the set is open. close()
// drops every later post (and any still queued) and waits until every started worker has returned, so
// that nothing a worker holds of the owner outlives it.
//
// Threads: start() and close() on the owner's thread; Poster::post() from any thread. Every hand-over
// (start, post, return) goes through a std::mutex, which the thread sanitizer sees.
class BackgroundJobs
{
    struct State;

public:
    // Queues functors onto the owner's thread; dropped once the set is closed. Copyable.
    class Poster
    {
    public:
        explicit Poster(std::shared_ptr<State> state) : state_(std::move(state)) {}
        void post(std::function<void()> fn) const;

    private:
        std::shared_ptr<State> state_;
    };

    // `owner` receives the posts; not owned.
    explicit BackgroundJobs(QObject* owner);
    // Closes and waits.
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // Runs `work` on the global thread pool. False (and `work` dropped) once closed. An exception
    // leaving `work` is logged and swallowed; the worker still counts as returned.
    bool start(std::function<void(const Poster& poster)> work);
    // Drops later posts, then blocks until every started worker has returned. Idempotent.
    void close();
    // Workers started and not yet returned.
    int runningCount() const;

private:
    std::shared_ptr<State> state_;
};
