#pragma once

// Fake cut-out segmenter and frame reader for the cut-out job and session tests: scripted failures per
// call, recorded reads, prompts and tracking steps, and holds that keep a read or a prompt preview
// waiting. A frame's grey level names its frame number (frameLevel), the encoding keeps that number,
// and every tracking mask is filled with maskLevel(number), every preview mask with
// previewLevel(number of points). Every field is guarded by one std::mutex (visible to the thread
// sanitizer). Header only.

#include "controller/JobEngines.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>

struct FakeCutout : std::enable_shared_from_this<FakeCutout>
{
    // One seed or step: the tracking state (in order of creation) and the frame number it was given.
    struct TrackCall
    {
        int track = 0;
        bool seed = false;
        int frame = 0;
        bool operator==(const TrackCall&) const = default;
    };

    // The grey level of frame n as decoded (full range) from a fixture coded with luma 16 + 7n.
    static int frameLevel(int n) { return std::clamp(int(std::lround(7.0 * n * 255.0 / 219.0)), 0, 255); }
    // The frame number nearest to a decoded grey level.
    static int frameFromLevel(int level) { return int(std::lround(level * 219.0 / 255.0 / 7.0)); }
    static int maskLevel(int n) { return std::clamp(8 * n, 0, 255); }
    static int previewLevel(int points) { return std::clamp(40 * points, 0, 255); }

    std::mutex mutex;
    std::condition_variable changed;

    // Set by the test. Call counts are 0-based, -1 for never.
    bool available = true;
    QString lastError = QStringLiteral("segmenter error");
    bool newTrackFails = false;
    int encodeFailsAt = -1;
    QString seedError; // not empty: every seed fails with it
    int stepFailsAt = -1;
    QString stepError = QStringLiteral("step failed");
    int nullReadAt = -1;
    int holdReadAt = -1; // that read waits for release()
    QSet<int> absentFrames; // frame numbers without the subject
    QSize frameSize{80, 46};
    ornik::TimeUs codeSrcInUs = 0; // the fake reader's frame n is at codeSrcInUs + n x codeStepUs
    ornik::TimeUs codeStepUs = 33333;
    std::function<QImage(const QString&, ornik::TimeUs, int, int)> realReader; // set: frames from it
    bool holdPreview = false; // prompt previews wait for release()
    QString previewError;     // not empty: every prompt preview fails with it

    // Recorded.
    int availableCalls = 0;
    QList<ornik::TimeUs> readTimes;
    QList<QSize> readBoxes;
    QList<ornik::Sam2Prompt> prompts;
    QList<TrackCall> trackCalls;
    int tracksMade = 0;
    bool readHeld = false;
    QList<ornik::Sam2Prompt> previewPrompts; // at the start of each prompt preview

    JobEngines engines()
    {
        JobEngines e;
        auto self = shared_from_this();
        e.readVideoFrame = [self](const QString& path, ornik::TimeUs t, int w, int h) {
            return self->read(path, t, w, h);
        };
        e.segmenter.available = [self] {
            std::lock_guard lock(self->mutex);
            ++self->availableCalls;
            return self->available;
        };
        e.segmenter.lastError = [self] {
            std::lock_guard lock(self->mutex);
            return self->lastError;
        };
        e.segmenter.encode = [self](const QImage& frame) { return self->encode(frame); };
        e.segmenter.newTrack = [self]() -> std::optional<JobEngines::SegmentTrack> {
            std::lock_guard lock(self->mutex);
            if (self->newTrackFails)
                return std::nullopt;
            const int id = self->tracksMade++;
            return JobEngines::SegmentTrack{
                [self, id](const ornik::Sam2Embedding& e, const ornik::Sam2Prompt& p) { return self->seed(id, e, p); },
                [self, id](const ornik::Sam2Embedding& e) { return self->step(id, e); }};
        };
        e.segmenter.segmentSeed = [self](const ornik::Sam2Embedding& e, const ornik::Sam2Prompt& p) {
            return self->preview(e, p);
        };
        e.segmenter.modelPresent = [] { return true; };
        e.segmenter.installedVariant = [] { return QStringLiteral("tiny"); };
        return e;
    }

    void release()
    {
        std::lock_guard lock(mutex);
        holdReadAt = -1;
        holdPreview = false;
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
    QImage read(const QString& path, ornik::TimeUs t, int w, int h)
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
        if (realReader) {
            const auto reader = realReader;
            lock.unlock();
            return reader(path, t, w, h);
        }
        QImage frame(frameSize, QImage::Format_RGB32);
        const int level = frameLevel(int((t - codeSrcInUs) / codeStepUs));
        frame.fill(QColor(level, level, level));
        return frame;
    }

    ornik::Sam2Embedding encode(const QImage& frame)
    {
        std::lock_guard lock(mutex);
        ornik::Sam2Embedding e;
        if (encodeCalls++ == encodeFailsAt) {
            lastError = QStringLiteral("encode failed");
            return e;
        }
        e.sourceSize = frame.size();
        e.feats0 = {float(frameFromLevel(qGray(frame.pixel(frame.width() / 2, frame.height() / 2))))};
        e.valid = true;
        return e;
    }

    ornik::Sam2MaskResult seed(int track, const ornik::Sam2Embedding& e, const ornik::Sam2Prompt& p)
    {
        std::lock_guard lock(mutex);
        prompts.append(p);
        trackCalls.append({track, true, int(e.feats0.at(0))});
        if (!seedError.isEmpty())
            return {{}, 0.0, 0.0f, false, false, seedError};
        return maskFor(e);
    }

    ornik::Sam2MaskResult step(int track, const ornik::Sam2Embedding& e)
    {
        std::lock_guard lock(mutex);
        trackCalls.append({track, false, int(e.feats0.at(0))});
        if (stepCalls++ == stepFailsAt)
            return {{}, 0.0, 0.0f, false, false, stepError};
        return maskFor(e);
    }

    ornik::Sam2MaskResult preview(const ornik::Sam2Embedding& e, const ornik::Sam2Prompt& p)
    {
        std::unique_lock lock(mutex);
        previewPrompts.append(p);
        changed.notify_all();
        changed.wait(lock, [this] { return !holdPreview; });
        if (!previewError.isEmpty())
            return {{}, 0.0, 0.0f, false, false, previewError};
        QImage mask(e.sourceSize, QImage::Format_Grayscale8);
        mask.fill(previewLevel(int(p.points.size())));
        return {mask, 1.0, 0.9f, false, true, {}};
    }

    // Expects mutex held.
    ornik::Sam2MaskResult maskFor(const ornik::Sam2Embedding& e)
    {
        const int frame = int(e.feats0.at(0));
        const bool absent = absentFrames.contains(frame);
        QImage mask(e.sourceSize, QImage::Format_Grayscale8);
        mask.fill(absent ? 0 : maskLevel(frame));
        return {mask, absent ? 0.0 : 1.0, 0.9f, absent, true, {}};
    }

    int encodeCalls = 0;
    int stepCalls = 0;
};
