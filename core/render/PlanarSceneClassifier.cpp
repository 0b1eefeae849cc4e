/*
 * Decides whether a scene can take the planar CPU path, by testing the first item as a base and
 * every other item as a placed still or a placed video. A first item that fails as a base must
 * itself qualify as an overlay, because the canvas then starts as plain colour. PlanarFrameBlender
 * repeats the base test and draws without checking again, so loosening a condition here means
 * extending the blender as well.
 */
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

// Accepts 12.0000005 but not 12.25. NaN fails both comparisons, and the limit keeps the rounded
// value within an int for placedPosition().
bool isWhole(double value)
{
    return std::abs(value) < kPositionLimit && std::abs(value - std::round(value)) <= kPixelTolerance;
}

bool isBounded(double value)
{
    return std::abs(value) < kPositionLimit; // false for NaN and infinities
}

bool hasGpuEffect(const GpuLayer& layer)
{
    for (const LayerEffect& effect : layer.resolvedEffects) {
        if (effect.kind == LayerEffect::Kind::Gpu)
            return true;
    }
    return false;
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
    // A transition without a valid definition counts as a plain crossfade, and both of its
    // pictures must then qualify.
    const bool crossfade = !item.transitionDef || !item.transitionDef->valid;
    return crossfade && isPlanarCanvasPicture(item.fromLayer, canvasSize)
        && isPlanarCanvasPicture(item.toLayer, canvasSize);
}

bool PlanarSceneClassifier::isPlacedPicture(const GpuItem& item)
{
    const GpuLayer& layer = item.layer;
    if (item.isTransition || item.blendMode != BlendMode::Normal || !GpuCompositor::isStillPicture(layer))
        return false;
    // The box must match the image's own size, so no scaling is needed. The opacity test is
    // negated, so NaN passes; the blender then skips such a layer because its opacity is not above
    // 0.
    return layer.mask.shape == MaskShape::None && layer.matteFrame.isNull() && layer.rotation == 0.0 && !layer.flipH
        && !layer.flipV && !(layer.opacity > 1.0) && isWhole(layer.x) && isWhole(layer.y)
        && std::abs(layer.width - layer.image.width()) <= kPixelTolerance
        && std::abs(layer.height - layer.image.height()) <= kPixelTolerance;
}

bool PlanarSceneClassifier::isPlacedVideo(const GpuItem& item)
{
    const GpuLayer& layer = item.layer;
    if (item.isTransition || item.blendMode != BlendMode::Normal || !layer.valid
        || layer.nv12Layout != Nv12Frame::Layout::Planar)
        return false;
    const QSize size = layer.nv12Size;
    // Even sides make the half-size chroma planes exact, and the byte count guarantees that
    // blendVideo() can read all three planes without bounds checks.
    if (size.width() < 2 || size.height() < 2 || size.width() % 2 != 0 || size.height() % 2 != 0
        || layer.nv12.size() < Nv12Frame::byteCountFor(size.width(), size.height()))
        return false;
    // Unlike stills, fractional positions and sizes are allowed here, since video is resampled
    // anyway; they only have to be finite and within the limit.
    return !hasGpuEffect(layer) && layer.mask.shape == MaskShape::None && layer.matteFrame.isNull()
        && layer.rotation == 0.0 && !layer.flipH && !layer.flipV && !(layer.opacity > 1.0) && isBounded(layer.x)
        && isBounded(layer.y) && isBounded(layer.width) && isBounded(layer.height);
}

// Meaningful only after isPlacedPicture() accepted the layer. Rounding removes the tolerated
// error: 11.9999999 becomes 12, where truncation would give 11.
QPoint PlanarSceneClassifier::placedPosition(const GpuLayer& layer)
{
    return QPoint(int(std::lround(layer.x)), int(std::lround(layer.y)));
}

bool PlanarSceneClassifier::isPlanarComposable(const GpuScene& scene)
{
    const QSize canvas = scene.canvasSize;
    // Rejecting an empty scene here also makes the constFirst() calls below and in the blender
    // valid.
    if (canvas.width() < 2 || canvas.height() < 2 || canvas.width() % 2 != 0 || canvas.height() % 2 != 0
        || scene.items.isEmpty() || (scene.backgroundBlur && !scene.backgroundImage.isNull()))
        return false;
    // Without a base the canvas starts as the background colour.
    const qsizetype first = isPlanarBase(scene.items.constFirst(), canvas) ? 1 : 0;
    for (qsizetype i = first; i < scene.items.size(); ++i) {
        const GpuItem& item = scene.items.at(i);
        if (!isPlacedPicture(item) && !isPlacedVideo(item))
            return false;
    }
    return true;
}

} // namespace ornik
