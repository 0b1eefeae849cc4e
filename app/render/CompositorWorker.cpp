/*
 * Takes over the snapshot, composes it with the injected function or else its own compositor, and
 * reports the texture by signal.
 */
#include "render/CompositorWorker.h"

#include <utility>

CompositorWorker::CompositorWorker(ComposeFunction compose)
    : compose_(std::move(compose))
{
}

void CompositorWorker::composite(ornik::TimeUs timeUs, FrameCompositor::RenderOptions options,
                                 std::shared_ptr<const ornik::Project> snapshot)
{
    // The previous snapshot goes only now, so the compositor's project pointer never dangles.
    snapshot_ = std::move(snapshot);
    compositor_.project = snapshot_.get();

    GpuFrameTexture result;
    if (snapshot_) {
        if (compose_)
            result = compose_(snapshot_, timeUs, options);
        else
            result = compositor_.compositeToTextureAt(timeUs, options);
    }
    // Emitted for a null snapshot too, with a default-constructed texture, so each call gets one
    // answer.
    emit frameReady(result, timeUs);
}
