#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <list>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

namespace ornik {

// One thread that runs tasks one at a time, in the order they were handed over. post() queues a task
// and returns; call() queues one and waits until it has run. The hand-over goes through a std::mutex
// and std::condition_variable, so the thread sanitizer sees every task's data ordered before the task
// and its results ordered before call() returns.
//
// Two kinds of loop:
// - Tasks: the thread waits on its own queue and nothing else; no application object is needed.
// - QtEvents: the thread runs Qt's event loop, so objects moved to qtThread() get their queued calls,
//   timers and device notifications; tasks are delivered between Qt events. Qt delivers no events
//   without the application object, so this loop refuses tasks while there is none.
//
// Handing a task over allocates nothing beyond what the task itself holds (a std::function that does
// not fit its small buffer), so a caller can count its own allocations.
//
// Ownership: the owner creates and destroys the thread; stop() (or the destructor) drops the queued
// tasks, waits for the running one and ends the thread. A task is owned by the queue until it has run
// or been dropped.
//
// Threads: post() and isCurrent() from any thread; call() and stop() from any thread but the worker's
// own (a call from there would wait on itself).
class WorkerThread
{
public:
    using Task = std::function<void()>;
    enum class Loop { Tasks, QtEvents };

    struct Options
    {
        QString name;            // the thread's object name and, cut to 15 bytes, its system name
        Loop loop = Loop::Tasks;
        // When positive: `onIdle` runs on the worker thread once the thread has had no task for this long
        // (once per idle period; the next task starts a new period).
        std::chrono::milliseconds idleTimeout{0};
        Task onIdle;
    };

    explicit WorkerThread(Options options);
    explicit WorkerThread(const QString& name, Loop loop = Loop::Tasks);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues `task`; false (and the task dropped) once stop() has begun, or for the QtEvents loop
    // without an application object.
    bool post(Task task);
    // Queues `task` and waits until it has run: true then, false when it was refused or dropped by
    // stop() before it ran. From the worker's own thread it runs `task` at once.
    bool call(const Task& task);
    // Refuses new tasks, drops the queued ones, waits for the running task and ends the thread.
    // Idempotent.
    void stop();

    bool isCurrent() const;
    // The thread as Qt sees it: the target of moveToThread for the QtEvents loop. Valid until the
    // WorkerThread is destroyed.
    QThread* qtThread() const;

private:
    class Runner;
    struct CallState;
    struct Item
    {
        Task task;
        CallState* call = nullptr; // the waiting caller's, on its stack; null for a post
    };

    bool enqueue(Item item);
    // Worker thread only.
    void runTasksLoop();
    void runOneQueued();
    void noteIdle();
    void noteExited();
    // Pops the front item; expects mutex_ held.
    bool popLocked(Item* item);
    static void finish(const Item& item, bool ran);

    // Set before start, read-only after.
    Options options_;
    std::unique_ptr<Runner> thread_;
    std::unique_ptr<QObject> context_; // QtEvents loop: lives on the thread, receives the wake-ups

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::list<Item> queue_;
    std::list<Item> spare_; // emptied nodes of queue_, reused so that handing over allocates no node
    bool stopping_ = false;
    bool idleNoted_ = true; // onIdle has run since the last task (nothing to report before the first)
    bool hasExited_ = false; // the thread has left its loop for good
    std::condition_variable exited_;

    std::mutex stopMutex_; // serialises stop()
};

} // namespace ornik
