/*
 * Composes one frame from the snapshot it is handed, through the injected function or the frame
 * compositor, after moving times at or past the end back onto the last frame. Without a snapshot
 * the result is a default texture.
 */
#include "preview/CompositorWorker.h"

#include "render/ExportRunPlan.h"

#include <algorithm>
#include <utility>

CompositorWorker::CompositorWorker(ComposeFunction compose)
    : compose_(std::move(compose))
{
}

ornik::GpuFrameTexture CompositorWorker::composite(ornik::TimeUs timeUs, const ornik::FrameCompositor::RenderOptions& options,
                                            std::shared_ptr<const ornik::Project> snapshot)
{
    snapshot_ = std::move(snapshot);
    compositor_.project = snapshot_.get();

    ornik::GpuFrameTexture result;
    if (snapshot_) {
        timeUs = shownTimeUs(*snapshot_, timeUs);
        if (compose_)
            result = compose_(snapshot_, timeUs, options);
        else
            result = compositor_.compositeToTextureAt(timeUs, options);
    }
    return result;
}

ornik::TimeUs CompositorWorker::shownTimeUs(const ornik::Project& project, ornik::TimeUs timeUs)
{
    const ornik::TimeUs durationUs = project.durationUs();
    if (durationUs <= 0 || timeUs < durationUs)
        return timeUs;
    ornik::ExportRunPlan frames;
    frames.fps = std::max(1, project.fps);
    // The last microsecond is used because the duration itself would land one frame too far: at 30
    // fps and 1,000,000 us, 999,999 gives frame 29, while 1,000,000 would give 30.
    const qint64 lastFrame = (durationUs - 1) * frames.fps / ornik::kUsPerSecond;
    // Where the exporter places that frame; never past the end.
    return std::min(durationUs - 1, frames.frameTimeUs(lastFrame));
}
