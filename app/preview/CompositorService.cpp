/*
 * Takes preview requests on the owner's thread, renders them through a worker thread and signals
 * each finished frame. A request is recorded as the newest and posted only if nothing is in
 * flight; otherwise it waits, replaced by later ones. The result returns by queued call to
 * onWorkerFrameReady, which judges lateness, shows or drops the frame, and dispatches again if the
 * newest request or the project generation has moved on. The lateness verdicts move a scale factor
 * that lowers or restores the size of later requests.
 */
#include "preview/CompositorService.h"

#include "thread/QueuedCall.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace {

// Lateness is measured in timeline time against the newest request, not in wall time: with the
// newest at 1,100,000, a frame for 1,000,000 is still shown and one for 999,999 is late.
constexpr ornik::TimeUs kLateLimitUs = 100000;
constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 1.0;
constexpr double kMinFactor = 0.25;
constexpr double kMaxFactor = 1.0;

double clampScale(double scale)
{
    return std::clamp(scale, kMinScale, kMaxScale);
}

} // namespace

CompositorService::CompositorService(CompositorWorker::ComposeFunction compose, QObject* parent)
    : QObject(parent)
    , worker_(std::make_unique<CompositorWorker>(std::move(compose)))
    , thread_(QString())
{
    qRegisterMetaType<ornik::TimeUs>("ornik::TimeUs");
    qRegisterMetaType<std::shared_ptr<const ornik::Project>>("std::shared_ptr<const ornik::Project>");
    qRegisterMetaType<ornik::FrameCompositor::RenderOptions>("ornik::FrameCompositor::RenderOptions");
    qRegisterMetaType<ornik::GpuFrameTexture>("ornik::GpuFrameTexture");
}

// The composite in flight finishes; its result, queued to this object, is dropped with it.
CompositorService::~CompositorService()
{
    // Posted tasks use the worker through a raw pointer, so the thread has to stop before the
    // worker is destroyed.
    thread_.stop();
    worker_.reset();
    snapshot_.reset();
}

void CompositorService::requestComposite(ornik::TimeUs timeUs, ornik::FrameCompositor::RenderOptions options)
{
    options.scale = clampScale(options.scale);
    // The factor is applied here, once; a waiting request keeps the scale it got when it was made,
    // and dispatch() does not scale again.
    options = effectiveOptions(std::move(options));
    newestTimeUs_ = timeUs;
    newestOptions_ = options;
    if (inFlight_.exchange(true))
        return; // waits as the newest request
    dispatchedTimeUs_ = timeUs;
    dispatchedOptions_ = options;
    dispatch(timeUs, options);
}

void CompositorService::invalidateSnapshot()
{
    ++generation_;
    snapshot_.reset();
}

void CompositorService::setProject(const ornik::Project* project)
{
    project_ = project;
    invalidateSnapshot();
}

void CompositorService::setDropLateFrames(bool drop)
{
    if (drop == dropLateFrames_)
        return;
    dropLateFrames_ = drop;
    staleRun_ = 0;
    freshRun_ = 0;
    adaptiveScaleFactor_ = 1.0;
}

ornik::FrameCompositor::RenderOptions CompositorService::effectiveOptions(ornik::FrameCompositor::RenderOptions options) const
{
    const double requested = clampScale(options.scale);
    // The second clamp holds the floor: 0.2 requested at factor 0.25 gives 0.05, raised to 0.1.
    options.scale = clampScale(requested * adaptiveScaleFactor_);
    // Video keeps its decode size while the factor moves: the frames read ahead stay usable.
    if (options.scale < requested)
        options.decodeScale = requested;
    return options;
}

void CompositorService::dispatch(ornik::TimeUs timeUs, const ornik::FrameCompositor::RenderOptions& options)
{
    if (!project_) {
        // Without this reset every later request would wait for a result that never comes.
        inFlight_.store(false);
        return;
    }
    // The copy is made on the owner's thread, where the live project may be read, and is shared by
    // all dispatches until the generation changes.
    if (!snapshot_ || snapshotGeneration_ != generation_) {
        snapshot_ = std::make_shared<const ornik::Project>(project_->detachedCopy());
        snapshotGeneration_ = generation_;
    }
    thread_.post([this, worker = worker_.get(), timeUs, options, snapshot = snapshot_] {
        const ornik::GpuFrameTexture frame = worker->composite(timeUs, options, snapshot);
        ornik::queueOnObject(this, [this, frame, timeUs] { onWorkerFrameReady(frame, timeUs); });
    });
}

void CompositorService::onWorkerFrameReady(ornik::GpuFrameTexture frame, ornik::TimeUs timeUs)
{
    bool stale = false;
    if (dropLateFrames_) {
        stale = newestTimeUs_ - timeUs > kLateLimitUs;
        noteFrameStale(stale);
    }
    if (!stale && frame.textureId != 0 && frame.size.width() > 0 && frame.size.height() > 0) {
        lastFrameTimeUs_ = timeUs;
        emit frameReady(frame);
    }

    // Cleared only after frameReady, so a request made by a slot of that signal just becomes the
    // newest and is picked up below.
    inFlight_.store(false);
    const bool changed = newestTimeUs_ != dispatchedTimeUs_ || !(newestOptions_ == dispatchedOptions_);
    if (changed || snapshotGeneration_ != generation_) {
        dispatchedTimeUs_ = newestTimeUs_;
        dispatchedOptions_ = newestOptions_;
        inFlight_.store(true);
        dispatch(newestTimeUs_, newestOptions_);
    }
    emit compositeFinished();
}

void CompositorService::noteFrameStale(bool stale)
{
    if (stale) {
        freshRun_ = 0;
        ++staleRun_;
        // Two late frames in a row take one step down: 1.0, 0.75, 0.5625 and so on to 0.25.
        if (staleRun_ >= 2 && adaptiveScaleFactor_ > kMinFactor + 0.000001) {
            adaptiveScaleFactor_ = std::max(kMinFactor, adaptiveScaleFactor_ * 0.75);
            staleRun_ = 0;
        }
    } else {
        staleRun_ = 0;
        ++freshRun_;
        // Recovery is slower, eight timely frames a step: 0.75, 0.8625, about 0.99, then 1.0.
        if (freshRun_ >= 8 && adaptiveScaleFactor_ < kMaxFactor - 0.000001) {
            adaptiveScaleFactor_ = std::min(kMaxFactor, adaptiveScaleFactor_ * 1.15);
            freshRun_ = 0;
        }
    }
}
