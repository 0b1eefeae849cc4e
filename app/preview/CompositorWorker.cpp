#include "preview/CompositorWorker.h"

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
        if (compose_)
            result = compose_(snapshot_, timeUs, options);
        else
            result = compositor_.compositeToTextureAt(timeUs, options);
    }
    return result;
}
