#pragma once

#include "model/TimeUs.h"
#include "render/GpuFrameTexture.h"
#include "render/GpuScene.h"

#include <QImage>
#include <QMetaType>
#include <QString>

namespace ornik {

class CompositorMediaReader;

struct Clip;
struct Project;

// Turns a project at one timeline time into a frame: picks the visible clips bottom track first, makes
// each a layer or a transition of a GpuScene, warms the decoders for the frame and has the GPU compositor
// draw the scene. Keeps no state between calls.
//
// Thread: any but the GL thread; two compositors may run at once (preview and export). The caller keeps
// the project alive and unchanged during each call.
class FrameCompositor
{
public:
    // Options of one composite request.
    struct RenderOptions
    {
        double scale = 1.0;     // render scale relative to the project size; clamped to 0.1..1 when used
        // Video pictures are decoded at this scale when it is above `scale` and drawn scaled down, so a
        // short drop of the render scale keeps the frames the readers decoded ahead; 0: at `scale`.
        double decodeScale = 0.0;
        int maxEchoFrames = -1; // cap on the earlier frames a time-echo effect blends; -1 = no cap
        qint64 readAheadUs = 0; // NV12 read-ahead window for the reader pool
        QString excludedClipId; // a clip left out of the scene (edited live in the preview)
        // Video pictures read as planar yuv420p, the encoder's own form, instead of NV12.
        bool planarVideo = false;

        bool operator==(const RenderOptions&) const = default;
    };

    // Canvas size, decoders and (when `scene` is not null) the scene of `timeUs`. The out-arguments
    // get the canvas size and the clamped scale. False, with nothing written and no decoder touched,
    // only without a project.
    bool prepare(ornik::TimeUs timeUs, const RenderOptions& options, GpuScene* scene, int* width, int* height,
                 double* scale) const;

    // The frame as an RGBA8888 image of the canvas size; null without a project or a GPU compositor.
    QImage compositeAt(ornik::TimeUs timeUs, const RenderOptions& options) const;
    QImage compositeAt(ornik::TimeUs timeUs) const;

    // The frame in one of the GL runtime's present targets; texture 0 and size (-1, -1) without a
    // project or a GPU compositor (then nothing is prepared).
    GpuFrameTexture compositeToTextureAt(ornik::TimeUs timeUs, const RenderOptions& options) const;

    // Not owned; the owner keeps it alive and unchanged during each call. Null: nothing to draw.
    const ornik::Project* project = nullptr;
    // Where decoded media comes from; null: the reader pool. Not owned.
    CompositorMediaReader* mediaReader = nullptr;
};

// The clip-layer helpers the compositor is built from, exposed for its tests.
namespace detail {

// Opacity of a clip at timeline time t: its keyframes times the fade-in and fade-out factors.
double opacityForClip(const ornik::Clip& clip, ornik::TimeUs t);
// The shape clip's raster of width x height (RGBA8888); null for other clip types, and, as for text,
// past kMaxTextPictureSide a side (a box of a million pixels would take minutes and gigabytes to paint).
QImage shapeImageForClip(const ornik::Clip& clip, int width, int height, double scale);
// A still picture fitted into the bound (RGBA8888) through the process-wide still cache; null when the
// file cannot be read.
QImage decodedStillImage(const QString& path, int maxWidth, int maxHeight);
int stillImageCacheSize();
void clearStillImageCache();

} // namespace detail

} // namespace ornik

Q_DECLARE_METATYPE(ornik::FrameCompositor::RenderOptions)
