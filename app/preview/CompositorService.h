#pragma once

#include "preview/CompositorWorker.h"
#include "thread/WorkerThread.h"

#include <QObject>

#include <atomic>
#include <memory>

// Turns the stream of preview requests into composites on one worker thread: at most one in flight, the
// newest request served next, the worker reading an immutable detached snapshot of the project. While
// late-frame dropping is on, frames that come back too late are not shown and an adaptive factor lowers
// the render scale while they keep coming back late.
//
// Thread: all members on the thread that owns the service (the GUI thread); both signals arrive there.
// The worker and its snapshot belong to the service's worker thread, which gets each request as a task
// holding copies of the time, the options and the snapshot; the result comes back by a queued call.
class CompositorService : public QObject
{
    Q_OBJECT

public:
    // A null `compose` composes with the frame compositor.
    explicit CompositorService(CompositorWorker::ComposeFunction compose = {}, QObject* parent = nullptr);
    ~CompositorService() override;

    void requestComposite(ornik::TimeUs timeUs, ornik::FrameCompositor::RenderOptions options);
    // The next dispatch builds a new snapshot; a composite in flight is not interrupted.
    void invalidateSnapshot();
    // Not owned; null: nothing is composed.
    void setProject(const ornik::Project* project);
    void setDropLateFrames(bool drop);
    bool dropLateFrames() const { return dropLateFrames_; }
    double adaptiveScaleFactor() const { return adaptiveScaleFactor_; }
    // `options` with its scale times the adaptive factor, clamped to 0.1..1; below the requested scale
    // the video is decoded at the requested one (`decodeScale`).
    ornik::FrameCompositor::RenderOptions effectiveOptions(ornik::FrameCompositor::RenderOptions options) const;
    // The timeline time requested for the frame of the latest frameReady; -1 before the first.
    ornik::TimeUs lastFrameTimeUs() const { return lastFrameTimeUs_; }

signals:
    void frameReady(ornik::GpuFrameTexture frame);
    void compositeFinished();

private:
    void onWorkerFrameReady(ornik::GpuFrameTexture frame, ornik::TimeUs timeUs);
    void dispatch(ornik::TimeUs timeUs, const ornik::FrameCompositor::RenderOptions& options);
    void noteFrameStale(bool stale);

    const ornik::Project* project_ = nullptr;
    std::shared_ptr<const ornik::Project> snapshot_;
    qint32 generation_ = 0;
    qint32 snapshotGeneration_ = 0;
    std::atomic<bool> inFlight_{false};

    ornik::TimeUs newestTimeUs_ = 0;
    ornik::FrameCompositor::RenderOptions newestOptions_;
    ornik::TimeUs dispatchedTimeUs_ = -1;
    ornik::TimeUs lastFrameTimeUs_ = -1;
    ornik::FrameCompositor::RenderOptions dispatchedOptions_;

    qint32 staleRun_ = 0;
    qint32 freshRun_ = 0;
    double adaptiveScaleFactor_ = 1.0;
    bool dropLateFrames_ = true;

    std::unique_ptr<CompositorWorker> worker_; // used on thread_ only
    ornik::WorkerThread thread_;               // stopped first by the destructor
};
