#pragma once

// Fake face landmarker and frame reader for the face detection job tests: the slots of each frame
// scripted by frame number, recorded reads and the previous lists handed to detect, and a hold that
// keeps a run going. Every field is guarded by one std::mutex (visible to the thread sanitizer).
// Header only.

#include "controller/JobEngines.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

struct FakeFace : std::enable_shared_from_this<FakeFace>
{
    std::mutex mutex;
    std::condition_variable changed;

    // Set by the test. Read numbers are 0-based, -1 for never.
    bool available = true;
    QString lastError = QStringLiteral("face model error");
    QList<QList<ornik::FaceAnchors>> script; // the slots of detect call n; none past the end
    int nullReadAt = -1;
    int holdReadAt = -1; // that read waits for release()

    // Recorded.
    int availableCalls = 0;
    QList<ornik::TimeUs> readTimes;
    QList<QSize> readBoxes;
    QList<int> previousSizes; // per detect call: the previous list's size, -1 for none
    bool readHeld = false;

    JobEngines engines()
    {
        JobEngines e;
        auto self = shared_from_this();
        e.readVideoFrame = [self](const QString&, ornik::TimeUs t, int w, int h) { return self->read(t, w, h); };
        e.face.available = [self] {
            std::lock_guard lock(self->mutex);
            ++self->availableCalls;
            return self->available;
        };
        e.face.lastError = [self] {
            std::lock_guard lock(self->mutex);
            return self->lastError;
        };
        e.face.detect = [self](const QImage&, const QList<ornik::FaceAnchors>* previous) {
            std::lock_guard lock(self->mutex);
            const int call = int(self->previousSizes.size());
            self->previousSizes.append(previous ? int(previous->size()) : -1);
            return call < self->script.size() ? self->script.at(call) : QList<ornik::FaceAnchors>{};
        };
        e.face.modelPresent = [] { return true; };
        return e;
    }

    void release()
    {
        std::lock_guard lock(mutex);
        holdReadAt = -1;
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
    QImage read(ornik::TimeUs t, int w, int h)
    {
        std::unique_lock lock(mutex);
        const int call = int(readTimes.size());
        readTimes.append(t);
        readBoxes.append(QSize(w, h));
        if (call == holdReadAt) {
            readHeld = true;
            changed.notify_all();
            changed.wait(lock, [this] { return holdReadAt < 0; });
        }
        if (call == nullReadAt)
            return {};
        QImage frame(16, 9, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        return frame;
    }
};
