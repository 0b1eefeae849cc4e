/*
 * Fills the half of the item above a diagonal with translucent black and strokes the diagonal over
 * it. A changed direction or size only schedules an update; updatePaintNode then sets both shapes
 * anew in item coordinates.
 */
#include "timeline/FadeRampShape.h"

#include "timeline/FlatColorNode.h"

#include <QColor>

namespace {

const QColor kShade(0, 0, 0, qRound(0.38 * 255));
const QColor kDiagonal(255, 255, 255, qRound(0.9 * 255));
constexpr float kDiagonalWidth = 1.5f;

} // namespace

FadeRampShape::FadeRampShape(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void FadeRampShape::setFadeIn(bool value)
{
    if (value == fadeIn_)
        return;
    fadeIn_ = value;
    update();
    emit fadeInChanged();
}

void FadeRampShape::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* FadeRampShape::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const float w = float(width());
    const float h = float(height());
    if (w <= 0 || h <= 0) {
        delete oldNode;
        return nullptr;
    }
    QSGNode* root = oldNode;
    if (!root) {
        root = new QSGNode;
        // The order matters: the code below finds the shade as first child and the diagonal as
        // last, and the later child is drawn on top.
        root->appendChildNode(new FlatColorNode(kShade));
        root->appendChildNode(new FlatColorNode(kDiagonal));
    }
    // For 40 x 20, a fade in darkens (0,0), (40,0), (0,20); a fade out swaps the sides to (40,0),
    // (0,0), (40,20).
    const float outer = fadeIn_ ? 0.0f : w;
    const float inner = w - outer;

    auto* shade = static_cast<FlatColorNode*>(root->firstChild());
    QSGGeometry::Point2D* p = shade->resize(3);
    p[0].set(outer, 0);
    p[1].set(inner, 0);
    p[2].set(outer, h);
    shade->markGeometryChanged();

    auto* diagonal = static_cast<FlatColorNode*>(root->lastChild());
    diagonal->setSegments({QLineF(QPointF(outer, h), QPointF(inner, 0))}, kDiagonalWidth);
    return root;
}
