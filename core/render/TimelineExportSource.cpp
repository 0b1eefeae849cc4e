/*
 * Answers each video frame request with the first form that works, from decoded planes through CPU
 * planar composition to a GPU render, and passes audio requests straight to the mixer.
 */
#include "render/TimelineExportSource.h"

#include "render/GpuCompositor.h"

namespace ornik {

TimelineExportSource::TimelineExportSource(const ornik::Project& project)
{
    compositor_.project = &project;
    mixer_.setProject(&project);
}

void TimelineExportSource::startUp()
{
    GpuCompositor::isAvailable();
}

void TimelineExportSource::setPlanarComposition(bool enabled)
{
    planarComposition_ = enabled;
}

ExportFrame TimelineExportSource::videoFrameAt(ornik::TimeUs timeUs)
{
    GpuScene scene;
    FrameCompositor::RenderOptions options;
    options.planarVideo = true;
    // On failure the frame goes back empty, before anything reads the scene.
    if (!compositor_.prepare(timeUs, options, &scene, nullptr, nullptr, nullptr))
        return {};
    if (const GpuLayer* plain = GpuCompositor::plainVideoLayer(scene))
        return {QImage(),
                Nv12Frame{plain->nv12, plain->nv12Size.width(), plain->nv12Size.height(), plain->nv12Layout}};
    if (planarComposition_) {
        // An invalid result is no error here: the same prepared scene falls through to the GPU
        // render below.
        Nv12Frame composed = blender_.compose(scene);
        if (composed.isValid())
            return {QImage(), std::move(composed)};
    }
    return {GpuCompositor::render(scene), {}};
}

QImage TimelineExportSource::frameAt(ornik::TimeUs timeUs)
{
    return compositor_.compositeAt(timeUs);
}

void TimelineExportSource::mixAudio(ornik::TimeUs startUs, int frames, int sampleRate, float* out)
{
    mixer_.mix(startUs, frames, sampleRate, out);
}

} // namespace ornik
