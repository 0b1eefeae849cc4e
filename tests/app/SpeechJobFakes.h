/*
 * Replaces the speech engine and sound reader behind a job's callbacks, so that a test can script
 * a run, stop it midway and see what reached it. A test sets the fields, passes engines() to the
 * job, sleeps in waitUntil() until a recorded flag turns true, and ends a hold with release(). The
 * entered and returned flags are set under the lock and announced through `changed`, which also
 * carries the wake-up from release().
 */
#pragma once

// Fake speech engine and audio reader for the speech job tests: scripted answers, recorded calls, and
// holds that keep a run going. Every field is guarded by one std::mutex (visible to the thread
// sanitizer). Header only.

#include "controller/JobEngines.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

struct FakeSpeech : std::enable_shared_from_this<FakeSpeech>
{
    // With L = 1 and R = 0 an average of both channels gives 0.5, while taking one channel alone
    // gives 1 or 0, so `samples` shows how the job mixed down.
    enum class Reads { Full, Nothing, SomeThenNothing }; // L = 1, R = 0 in every frame given
    enum class Throw { None, Available, Read, Transcribe };

    std::mutex mutex;
    std::condition_variable changed;

    // Set by the test.
    bool available = true;
    QString lastError;
    QVariantList languages;
    Reads reads = Reads::Full;
    Throw throws = Throw::None;
    QList<QPair<double, QString>> progressScript; // callbacks made by transcribe, in order
    ornik::TranscriptionResult result{{{0, 1000000, QStringLiteral("one")}}, false, true, {}};
    bool holdRead = false;       // the first read waits for release()
    bool holdTranscribe = false; // transcribe calls back (0.5, "") every few ms until released or refused

    // Recorded.
    int availableCalls = 0;
    QList<QPair<ornik::TimeUs, int>> readRequests;
    std::vector<float> samples;
    QString language;
    // What the progress callback returned at each call, in order; a refusal is recorded too, as a
    // final false.
    QList<bool> answers;
    bool readEntered = false;
    bool transcribeEntered = false;
    bool transcribeReturned = false;

    JobEngines engines()
    {
        JobEngines e;
        // The fake must already be owned by a std::shared_ptr, or shared_from_this() throws
        // std::bad_weak_ptr. Each callback keeps a share, so the fake outlives a run that is still
        // going when the test lets go of it.
        auto self = shared_from_this();
        e.speechAvailable = [self] {
            std::lock_guard lock(self->mutex);
            ++self->availableCalls;
            if (self->throws == Throw::Available)
                throw std::runtime_error("boom");
            return self->available;
        };
        e.speechLastError = [self] {
            std::lock_guard lock(self->mutex);
            return self->lastError;
        };
        e.speechLanguages = [self] {
            std::lock_guard lock(self->mutex);
            return self->languages;
        };
        e.readAudioInterleaved = [self](const QString&, ornik::TimeUs pos, int frames, int rate, float* out) {
            return self->read(pos, frames, rate, out);
        };
        e.transcribe = [self](const std::vector<float>& samples, const JobEngines::SpeechProgress& progress,
                              const QString& language) { return self->transcribe(samples, progress, language); };
        return e;
    }

    void release()
    {
        std::lock_guard lock(mutex);
        holdRead = false;
        holdTranscribe = false;
        changed.notify_all();
    }

    // Blocks the test thread until `done` holds (at most 10 s).
    template <typename Done>
    bool waitUntil(Done done)
    {
        // `done` runs with the mutex held: it may read the fields directly, but must not call
        // release() or waitUntil(), which lock the same non-recursive mutex.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return done(*this); });
    }

private:
    int read(ornik::TimeUs pos, int frames, int rate, float* out)
    {
        std::unique_lock lock(mutex);
        // A request at another rate gets no sound and is not recorded, so it shows up as an empty
        // readRequests.
        if (rate != 16000)
            return 0;
        readRequests.append({pos, frames});
        readEntered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !holdRead; });
        if (throws == Throw::Read)
            throw std::runtime_error("boom");
        // This read is already in the list, so a size above 1 means the second or a later one.
        // With SomeThenNothing a first request for 16000 frames yields 100 and the next yields 0.
        if (reads == Reads::Nothing || (reads == Reads::SomeThenNothing && readRequests.size() > 1))
            return 0;
        const int n = reads == Reads::SomeThenNothing ? std::min(frames, 100) : frames;
        for (int i = 0; i < n; ++i) {
            out[2 * i] = 1.0f;
            out[2 * i + 1] = 0.0f;
        }
        return n;
    }

    ornik::TranscriptionResult transcribe(const std::vector<float>& in, const JobEngines::SpeechProgress& progress,
                                          const QString& code)
    {
        std::unique_lock lock(mutex);
        samples = in;
        language = code;
        transcribeEntered = true;
        changed.notify_all();
        if (throws == Throw::Transcribe)
            throw std::runtime_error("boom");
        const auto call = [&](double fraction, const QString& text) {
            // The callback runs unlocked, since it may lead to code that needs this mutex.
            lock.unlock();
            const bool go = progress(fraction, text);
            lock.lock();
            answers.append(go);
            return go;
        };
        // Loops over a copy, because the list could be changed while call() has the mutex
        // released.
        for (const auto& [fraction, text] : QList(progressScript)) {
            if (!call(fraction, text))
                return cancelled();
        }
        while (holdTranscribe) {
            if (!call(0.5, QString()))
                return cancelled();
            // Gives up the mutex between calls, so release() can get in, and keeps the loop from
            // spinning.
            changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        transcribeReturned = true;
        changed.notify_all();
        return result;
    }

    // Expects mutex held.
    ornik::TranscriptionResult cancelled()
    {
        // A refused run counts as returned as well; a scripted throw leaves this flag false.
        transcribeReturned = true;
        changed.notify_all();
        return {{}, true, false, {}};
    }
};
