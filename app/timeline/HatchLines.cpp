/*
 * Draws a 45° hatch by computing clipped line segments and letting one FlatColorNode turn them
 * into bars. The setters and a size change only request an update; the lines are worked out again
 * in updatePaintNode.
 */
#include "timeline/HatchLines.h"

#include "timeline/FlatColorNode.h"

#include <algorithm>

HatchLines::HatchLines(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void HatchLines::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged();
}

void HatchLines::setSpacing(qreal spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    update();
    emit spacingChanged();
}

void HatchLines::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* HatchLines::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const qreal w = width();
    const qreal h = height();
    // Zero spacing must stop here, because the loop below would never advance.
    if (w <= 0 || h <= 0 || spacing_ <= 0) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<FlatColorNode*>(oldNode);
    if (!node)
        node = new FlatColorNode(color_);
    node->setColor(color_);

    // The line from (x, h) to (x + h, 0), cut to 0 <= x' <= w.
    QVector<QLineF> lines;
    // Starting at -h covers the upper left corner with lines that would meet the bottom edge left
    // of the item.
    for (qreal x = -h; x < w; x += spacing_) {
        // t runs along the line, right and up alike. With w 20 and h 10, x -4 gives t 4 to 10, so
        // the line goes from (0,6) to (6,0); x -10 gives 10 to 10 and is dropped.
        const qreal t0 = std::max<qreal>(0, -x);
        const qreal t1 = std::min(h, w - x);
        if (t1 > t0)
            lines.append(QLineF(x + t0, h - t0, x + t1, h - t1));
    }
    node->setSegments(lines, 1.0f);
    return node;
}
