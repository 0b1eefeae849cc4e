/*
 * Draws the clips of a row as coloured triangles in one scene-graph node and turns a press on a
 * clip into a signal. Each setter stores its value, schedules a repaint and notifies, but only on
 * a real change; updatePaintNode then rebuilds every vertex from the stored values. clipAt reads
 * the same spans and scale as the painting but not the inset, so the drawn gap between touching
 * clips still belongs to a clip. A press emits clipPressed, and the item named during that emit
 * gets a copy of the event.
 */
#include "timeline/ClipStrip.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRectF>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <utility>

namespace {

// Stride of the flat spans list. The loops test i + 3 <= size, so an incomplete triple at the end
// is skipped: 7 values give two clips.
constexpr int kSpanFields = 3;

// Stores the value and tells whether it differed; the setters return early on false, so assigning
// an equal value neither repaints nor notifies.
template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

ClipStrip::ClipStrip(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Qt Quick calls updatePaintNode only for items with this flag.
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

void ClipStrip::setSpans(const QList<qreal>& spans)
{
    if (!assign(spans_, spans))
        return;
    update();
    emit spansChanged();
}

void ClipStrip::setPxPerSecond(qreal pxPerSecond)
{
    if (!assign(pxPerSecond_, pxPerSecond))
        return;
    update();
    emit pxPerSecondChanged();
}

void ClipStrip::setInset(qreal inset)
{
    if (!assign(inset_, inset))
        return;
    update();
    emit insetChanged();
}

void ClipStrip::setColor(const QColor& color)
{
    if (!assign(color_, color))
        return;
    update();
    emit colorChanged();
}

void ClipStrip::setSelectedClips(const QList<int>& clips)
{
    if (!assign(selectedClips_, clips))
        return;
    update();
    emit selectedClipsChanged();
}

void ClipStrip::setSelectionColor(const QColor& color)
{
    if (!assign(selectionColor_, color))
        return;
    update();
    emit selectionColorChanged();
}

void ClipStrip::setHighlightedClip(int clipIndex)
{
    if (!assign(highlightedClip_, clipIndex))
        return;
    update();
    emit highlightedClipChanged();
}

void ClipStrip::setHighlightColor(const QColor& color)
{
    if (!assign(highlightColor_, color))
        return;
    update();
    emit highlightColorChanged();
}

int ClipStrip::clipAt(qreal x) const
{
    // At 10 px per second, with triples (0, 2, 5) and (2, 4, 6), x = 20 fails 20 < 20 in the first
    // and returns 6. The result is the triple's third value, not its position in the list.
    for (qsizetype i = 0; i + kSpanFields <= spans_.size(); i += kSpanFields) {
        if (spans_.at(i) * pxPerSecond_ <= x && x < spans_.at(i + 1) * pxPerSecond_)
            return int(spans_.at(i + 2));
    }
    return -1;
}

// Only counts while clipPressed is being emitted: mousePressEvent clears the target just before
// the emit and takes it just after.
void ClipStrip::handPressTo(QQuickItem* item)
{
    pressTarget_ = item;
}

void ClipStrip::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Vertices are in item coordinates, so a move alone needs no repaint.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void ClipStrip::mousePressEvent(QMouseEvent* event)
{
    const int clip = clipAt(event->position().x());
    if (clip < 0) {
        // An ignored press goes on to the items beneath the strip.
        event->ignore();
        return;
    }
    pressTarget_ = nullptr;
    emit clipPressed(clip);
    // The handler has to run within the emit, so a queued connection would name its target too
    // late.
    QQuickItem* target = std::exchange(pressTarget_, nullptr);
    if (!target || !target->window()) {
        event->ignore();
        return;
    }
    // The target sees the press at the same scene point; the moves and the release that follow go to
    // it as the point's grabber.
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFromScene(event->scenePosition()),
                      event->scenePosition(), event->globalPosition(), event->button(), event->buttons(),
                      event->modifiers(), event->pointingDevice());
    // The constructor takes no timestamp, and handling that measures the time between presses
    // needs it.
    press.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &press);
    // sendEvent delivers before it returns, so the target's answer is known here; a refused press
    // is refused by the strip too, without a grab.
    if (!press.isAccepted()) {
        event->ignore();
        return;
    }
    event->setExclusiveGrabber(event->point(0), target);
    event->accept();
}

QSGNode* ClipStrip::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const qreal h = height() - 2 * inset_;
    if (spans_.size() < kSpanFields || h <= 0 || pxPerSecond_ <= 0) {
        // An item that returns another node than oldNode has to delete the old one itself.
        delete oldNode;
        return nullptr;
    }
    // A ring is the body's rectangle in the ring's colour with the body inset by the ring width over
    // it; a body too narrow for that shows in the ring's colour alone. Bodies keep at least one pixel.
    struct Rect
    {
        QRectF box;
        QColor color;
    };
    QVector<Rect> rects;
    rects.reserve(spans_.size() / kSpanFields + 2);
    // With an inset of 0 the ring is still one pixel wide.
    const qreal ring = std::max<qreal>(1, inset_);
    for (qsizetype i = 0; i + kSpanFields <= spans_.size(); i += kSpanFields) {
        const qreal left = spans_.at(i) * pxPerSecond_ + inset_;
        // A span of 1 to 3 s at 50 px per second with inset 1 gives left 51 and width 98, ending
        // at 149; a clip starting at 3 s is drawn from 151.
        const qreal width = std::max<qreal>(1, (spans_.at(i + 1) - spans_.at(i)) * pxPerSecond_ - 2 * inset_);
        const QRectF body(left, inset_, width, h);
        const int clip = int(spans_.at(i + 2));
        const bool highlighted = clip == highlightedClip_;
        if (!highlighted && !selectedClips_.contains(clip)) {
            rects.append({body, color_});
            continue;
        }
        // The highlight wins over the selection for a clip that is both. Rectangles are drawn in
        // list order, so the ring's has to come before the body's.
        rects.append({body, highlighted ? highlightColor_ : selectionColor_});
        if (width > 2 * ring)
            rects.append({body.adjusted(ring, ring, -ring, -ring), color_});
    }

    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    // Two triangles of three vertices each per rectangle, without indices. The vertex pointer is
    // fetched afterwards because allocate replaces the storage.
    geometry->allocate(int(rects.size()) * 6);
    QSGGeometry::ColoredPoint2D* p = geometry->vertexDataAsColoredPoint2D();
    for (const Rect& r : rects) {
        // The material takes premultiplied colours.
        const qreal alpha = r.color.alphaF();
        const auto c = [&](qreal channel) { return uchar(qRound(channel * alpha * 255)); };
        const uchar red = c(r.color.redF());
        const uchar green = c(r.color.greenF());
        const uchar blue = c(r.color.blueF());
        const uchar a = uchar(qRound(alpha * 255));
        const float l = float(r.box.left());
        const float t = float(r.box.top());
        const float rt = float(r.box.right());
        const float b = float(r.box.bottom());
        p[0].set(l, t, red, green, blue, a);
        p[1].set(rt, t, red, green, blue, a);
        p[2].set(l, b, red, green, blue, a);
        p[3].set(rt, t, red, green, blue, a);
        p[4].set(rt, b, red, green, blue, a);
        p[5].set(l, b, red, green, blue, a);
        p += 6;
    }
    // Without this mark the renderer would keep drawing the earlier vertices.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
