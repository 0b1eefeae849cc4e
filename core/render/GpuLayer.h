#pragma once

#include "model/Effect.h"
#include "model/Mask.h"
#include "media/Nv12Frame.h"
#include "model/TimeUs.h"
#include "render/FaceTrack.h"
#include "render/LayerEffect.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

namespace ornik {

// One drawable layer of a frame: pixels, box in canvas pixels, effects and mask. Everything is copied
// in, so a layer stays valid after the project changes and crosses threads by value.
struct GpuLayer
{
    QImage image;       // RGBA8888
    QByteArray nv12;    // a packed 4:2:0 picture (Nv12Frame's bytes); used instead of image
    QSize nv12Size{0, 0};
    ornik::Nv12Frame::Layout nv12Layout = ornik::Nv12Frame::Layout::Nv12;
    // Resolved at the layer's time, in the clip's order. The compositor runs the GPU effects among them;
    // FFmpeg effects are applied to `image` when the layer is built, with every effect before them.
    QList<ornik::Effect> effects;
    // The same effects looked up in the catalog when the layer was built, face uniforms applied: the GL
    // thread draws the GPU ones among them and reads nothing else.
    QList<ornik::LayerEffect> resolvedEffects;
    ornik::Mask mask;
    QImage matteFrame; // for a matte mask: the matte video's frame at the clip's time
    double x = 0.0;    // top-left corner of the box, canvas pixels, y downwards
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0; // degrees about the box centre
    bool flipH = false;
    bool flipV = false;
    double opacity = 1.0;        // a layer at 0 or below draws nothing
    ornik::TimeUs localTimeUs = 0; // timeline time minus the clip's start
    // Pixels of `image` (or the NV12 picture) per pixel of the project's frame: what the GPU effects
    // multiply their lengths in project pixels by (u_renderScale).
    double renderScale = 1.0;
    QList<ornik::FaceAnchors> faces;
    bool valid = false; // set once image or nv12 holds pixels

    bool operator==(const GpuLayer&) const = default;
};

} // namespace ornik
