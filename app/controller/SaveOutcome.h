#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>

// The result of one save written on a worker. The worker sets it once; the GUI thread reads it in the
// save's finish step, or waits for it when the application quits while the save runs.
//
// Threads: set() on the worker; wait() and the reads on the GUI thread. Fields guarded by mutex_.
class SaveOutcome
{
public:
    void set(bool ok, const QString& error)
    {
        {
            const std::lock_guard lock(mutex_);
            ok_ = ok;
            error_ = error;
            done_ = true;
        }
        ready_.notify_all();
    }

    // Blocks until set() has run.
    void wait()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return done_; });
    }

    bool ok()
    {
        const std::lock_guard lock(mutex_);
        return ok_;
    }

    QString error()
    {
        const std::lock_guard lock(mutex_);
        return error_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    bool done_ = false;
    bool ok_ = false;
    QString error_;
};
