#pragma once

#include "render/GpuScene.h"

#include <QImage>
#include <QSize>

namespace ornik {

// Which scenes an export may compose straight in planar yuv420p on the CPU, with the GL path's
// picture up to rounding: a base that replaces every canvas pixel (one plain video layer, or a plain
// crossfade of two), each a planar 4:2:0 picture of the canvas size, or else the plain background
// colour; over it, in normal mode, without GPU effect, mask, rotation or mirror, at an opacity of at
// most 1, any number of
//  - still pictures drawn pixel for pixel (box of the picture's own size at a whole-pixel position);
//  - planar 4:2:0 video pictures scaled into an upright box of any size and position (sampled
//    bilinearly, as the GL path does).
// Anything else (NV12 video, effects, masks, transforms, blend modes, package transitions, a blurred
// background, a transition above the base) is left to the GL path. Stateless.
class PlanarSceneClassifier
{
public:
    static bool isPlanarComposable(const GpuScene& scene);

    // The base of such a scene: a plain planar canvas-size video layer, or a crossfade of two.
    static bool isPlanarBase(const GpuItem& item, QSize canvasSize);

    // A picture laid over the base pixel for pixel. One at opacity 0 or below draws nothing, as on the
    // GL path, and qualifies.
    static bool isPlacedPicture(const GpuItem& item);

    // A planar video picture laid over the base in an upright box. One at opacity 0 or below, or with a
    // box thinner than half a pixel, draws nothing, as on the GL path, and qualifies.
    static bool isPlacedVideo(const GpuItem& item);

    // The whole-pixel position of such a picture's top-left corner.
    static QPoint placedPosition(const GpuLayer& layer);
};

} // namespace ornik
