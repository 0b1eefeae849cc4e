#pragma once

#include "model/Project.h"
#include "model/TimeUs.h"
#include "render/FrameCompositor.h"
#include "render/GpuFrameTexture.h"

#include <functional>
#include <memory>

// Runs the composites of the compositor service on its worker thread, one at a time, and keeps the
// snapshot of the latest one alive until the next replaces it.
//
// Thread: the compositor service's worker thread only (created and destroyed by the service).
class CompositorWorker
{
public:
    // Composes `snapshot` (never null) at a time; by default the frame compositor into a present target.
    using ComposeFunction = std::function<ornik::GpuFrameTexture(const std::shared_ptr<const ornik::Project>& snapshot,
                                                          ornik::TimeUs timeUs,
                                                          const ornik::FrameCompositor::RenderOptions& options)>;

    // A null `compose` uses FrameCompositor::compositeToTextureAt on the snapshot.
    explicit CompositorWorker(ComposeFunction compose = {});

    // The frame of `snapshot` at `timeUs`; the previous snapshot is let go only now, so the compositor's
    // project pointer never dangles.
    ornik::GpuFrameTexture composite(ornik::TimeUs timeUs, const ornik::FrameCompositor::RenderOptions& options,
                              std::shared_ptr<const ornik::Project> snapshot);

    // The time a preview frame requested at `timeUs` shows. At or past the end of the timeline, where no
    // clip is active any more, it is the start of the last frame on the project's frame grid (the frame
    // holding the final microsecond), so a playhead parked at the end shows the last picture.
    static ornik::TimeUs shownTimeUs(const ornik::Project& project, ornik::TimeUs timeUs);

private:
    ComposeFunction compose_;
    ornik::FrameCompositor compositor_;
    std::shared_ptr<const ornik::Project> snapshot_;
};
