#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

namespace ornik {

// The shared state of one long piece of work: a cancel request from the owner and the progress the
// work reports. The owner keeps the token (usually in a std::shared_ptr that the job also holds),
// cancels it from any thread and reads the last progress; the job reports progress and learns of the
// cancel through report(). The listener, set before the job starts, is called on the job's thread with
// each new fraction; it hands the value on (for example by a queued call to the GUI thread).
//
// Threads: cancel(), isCancelled() and progress() from any thread; report() from the job's thread.
class JobToken
{
public:
    using Listener = std::function<void(double fraction)>;

    explicit JobToken(Listener listener = {}) : listener_(std::move(listener)) {}
    JobToken(const JobToken&) = delete;
    JobToken& operator=(const JobToken&) = delete;

    void cancel() { cancelled_.store(true, std::memory_order_release); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

    // Records `fraction` (clamped to 0..1; not a number counts as 0) and tells the listener when it
    // changed. False once the work is cancelled: the job stops at its next convenient point.
    bool report(double fraction);
    // Progress of `done` out of `total` units; a total below 1 reports 0.
    bool reportUnits(qint64 done, qint64 total);
    double progress() const { return progress_.load(std::memory_order_acquire); }

    // Adapters for the callbacks of the engine's long operations (export, bundles, installs), which
    // cancel when their callback returns false. They refer to this token, which must outlive them.
    std::function<bool(double)> fractionCallback() { return [this](double f) { return report(f); }; }
    std::function<bool(qint64, qint64)> unitsCallback()
    {
        return [this](qint64 done, qint64 total) { return reportUnits(done, total); };
    }

private:
    const Listener listener_; // set before the job starts
    std::atomic<bool> cancelled_{false};
    std::atomic<double> progress_{0.0};
};

} // namespace ornik
