#include "render/PlanarSceneClassifier.h"

#include "addons/GpuEffectDefinition.h"
#include "media/Nv12Frame.h"
#include "render/GpuCompositor.h"

#include <cmath>

namespace ornik {

namespace {

// Closer to a whole number than this, a coordinate samples every texel at its centre on the GL path,
// so the picture lands unfiltered.
constexpr double kPixelTolerance = 1e-6;
// Positions beyond this many pixels from the canvas are left to the GL path (they fit an int there).
constexpr double kPositionLimit = 1 << 24;

bool isWhole(double value)
{
    return std::abs(value) < kPositionLimit && std::abs(value - std::round(value)) <= kPixelTolerance;
}

bool isPlanarCanvasPicture(const GpuLayer& layer, QSize canvasSize)
{
    return GpuCompositor::showsDecodedPicture(layer, canvasSize) && layer.nv12Layout == Nv12Frame::Layout::Planar;
}

} // namespace

bool PlanarSceneClassifier::isPlanarBase(const GpuItem& item, QSize canvasSize)
{
    if (!item.isTransition)
        return item.blendMode == BlendMode::Normal && isPlanarCanvasPicture(item.layer, canvasSize);
    const bool crossfade = !item.transitionDef || !item.transitionDef->valid;
    return crossfade && isPlanarCanvasPicture(item.fromLayer, canvasSize)
        && isPlanarCanvasPicture(item.toLayer, canvasSize);
}

bool PlanarSceneClassifier::isPlacedPicture(const GpuItem& item)
{
    const GpuLayer& layer = item.layer;
    if (item.isTransition || item.blendMode != BlendMode::Normal || !GpuCompositor::isStillPicture(layer))
        return false;
    return layer.mask.shape == MaskShape::None && layer.matteFrame.isNull() && layer.rotation == 0.0 && !layer.flipH
        && !layer.flipV && !(layer.opacity > 1.0) && isWhole(layer.x) && isWhole(layer.y)
        && std::abs(layer.width - layer.image.width()) <= kPixelTolerance
        && std::abs(layer.height - layer.image.height()) <= kPixelTolerance;
}

QPoint PlanarSceneClassifier::placedPosition(const GpuLayer& layer)
{
    return QPoint(int(std::lround(layer.x)), int(std::lround(layer.y)));
}

bool PlanarSceneClassifier::isPlanarComposable(const GpuScene& scene)
{
    const QSize canvas = scene.canvasSize;
    if (canvas.width() < 2 || canvas.height() < 2 || canvas.width() % 2 != 0 || canvas.height() % 2 != 0
        || scene.items.isEmpty() || (scene.backgroundBlur && !scene.backgroundImage.isNull()))
        return false;
    if (!isPlanarBase(scene.items.constFirst(), canvas))
        return false;
    for (qsizetype i = 1; i < scene.items.size(); ++i) {
        if (!isPlacedPicture(scene.items.at(i)))
            return false;
    }
    return true;
}

} // namespace ornik
