#pragma once

#include "render/GpuScene.h"

#include <QImage>
#include <QSize>

namespace ornik {

// Which scenes an export may compose straight in planar yuv420p on the CPU, with the GL path's
// picture up to rounding: a base that replaces every canvas pixel (one plain video layer, or a plain
// crossfade of two), each a planar 4:2:0 picture of the canvas size, with zero or more still pictures
// over it, each drawn pixel for pixel (box of the picture's own size at a whole-pixel position) in
// normal mode, without effect, mask, rotation or mirror, at an opacity of at most 1.
// Anything else (other layouts or sizes, effects, masks, transforms, blend modes, package transitions,
// a blurred background, more video layers) is left to the GL path. Stateless.
class PlanarSceneClassifier
{
public:
    static bool isPlanarComposable(const GpuScene& scene);

    // The base of such a scene: a plain planar canvas-size video layer, or a crossfade of two.
    static bool isPlanarBase(const GpuItem& item, QSize canvasSize);

    // A picture laid over the base pixel for pixel. One at opacity 0 or below draws nothing, as on the
    // GL path, and qualifies.
    static bool isPlacedPicture(const GpuItem& item);

    // The whole-pixel position of such a picture's top-left corner.
    static QPoint placedPosition(const GpuLayer& layer);
};

} // namespace ornik
