#pragma once

// Fake noise remover and audio reader for the noise-removal job tests: a gain for the cleaned signal,
// scripted progress calls, a failure, a hold inside the denoiser and recorded reads. The reader answers
// from a source of `sourceFrames` frames (at 48 kHz) whose frame n holds L = n / 2^20, R = -L, capped
// at ±0.9. Every field is guarded by one std::mutex (visible to the thread sanitizer). Header only.

#include "controller/JobEngines.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct FakeDenoise : std::enable_shared_from_this<FakeDenoise>
{
    struct Read
    {
        ornik::TimeUs startUs = 0;
        int frames = 0;
        int sampleRate = 0;
        bool operator==(const Read&) const = default;
    };

    static float leftAt(qint64 frame) { return std::min(0.9f, float(frame) / float(1 << 20)); }

    std::mutex mutex;
    std::condition_variable changed;

    // Set by the test.
    bool available = true;
    QString lastError = QStringLiteral("denoiser error");
    float gain = 1.0f;
    bool fails = false;                        // denoise answers nothing
    QList<double> progressScript{0.0, 0.5, 1.0}; // fractions called back by each denoise call
    bool holdDenoise = false;                  // denoise calls back (0.5) until released or refused
    qint64 sourceFrames = qint64(3600) * 48000; // frames the source holds from time 0
    // Set: reads come from it instead (a real reader).
    std::function<int(const QString&, ornik::TimeUs, int, int, float*)> realReader;

    // Recorded.
    QList<Read> reads;
    int denoiseCalls = 0;
    bool denoiseEntered = false;

    JobEngines engines()
    {
        JobEngines e;
        auto self = shared_from_this();
        e.readAudioInterleaved = [self](const QString& path, ornik::TimeUs t, int frames, int rate, float* out) {
            return self->read(path, t, frames, rate, out);
        };
        e.denoiser.available = [self] {
            std::lock_guard lock(self->mutex);
            return self->available;
        };
        e.denoiser.lastError = [self] {
            std::lock_guard lock(self->mutex);
            return self->lastError;
        };
        e.denoiser.denoise = [self](const std::vector<float>& samples, const std::function<bool(double)>& progress) {
            return self->denoise(samples, progress);
        };
        e.denoiser.modelPresent = [] { return true; };
        return e;
    }

    void release()
    {
        std::lock_guard lock(mutex);
        holdDenoise = false;
        changed.notify_all();
    }

    // Blocks the test thread until `done` holds (at most 10 s).
    template <typename Done>
    bool waitUntil(Done done)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return done(*this); });
    }

private:
    int read(const QString& path, ornik::TimeUs t, int frames, int rate, float* out)
    {
        std::unique_lock lock(mutex);
        reads.append({t, frames, rate});
        if (realReader) {
            const auto reader = realReader;
            lock.unlock();
            return reader(path, t, frames, rate, out);
        }
        const qint64 first = t * rate / 1000000;
        const int n = int(std::clamp<qint64>(sourceFrames - first, 0, frames));
        for (int i = 0; i < n; ++i) {
            out[2 * i] = leftAt(first + i);
            out[2 * i + 1] = -leftAt(first + i);
        }
        return n;
    }

    std::vector<float> denoise(const std::vector<float>& samples, const std::function<bool(double)>& progress)
    {
        std::unique_lock lock(mutex);
        ++denoiseCalls;
        denoiseEntered = true;
        changed.notify_all();
        const auto call = [&](double f) {
            lock.unlock();
            const bool go = progress(f);
            lock.lock();
            return go;
        };
        for (double f : QList(progressScript)) {
            if (!call(f))
                return {};
        }
        while (holdDenoise) {
            if (!call(0.5))
                return {};
            changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        if (fails)
            return {};
        std::vector<float> out(samples);
        for (float& v : out)
            v *= gain;
        return out;
    }
};
