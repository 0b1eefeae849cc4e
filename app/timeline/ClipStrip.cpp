#include "timeline/ClipStrip.h"

#include "timeline/FlatColorNode.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRectF>

#include <algorithm>
#include <utility>

namespace {

constexpr int kSpanFields = 3;

// Two triangles per rectangle.
void fillRects(FlatColorNode* node, const QVector<QRectF>& rects)
{
    QSGGeometry::Point2D* p = node->resize(int(rects.size()) * 6);
    for (const QRectF& r : rects) {
        const float l = float(r.left());
        const float t = float(r.top());
        const float rt = float(r.right());
        const float b = float(r.bottom());
        p[0].set(l, t);
        p[1].set(rt, t);
        p[2].set(l, b);
        p[3].set(rt, t);
        p[4].set(rt, b);
        p[5].set(l, b);
        p += 6;
    }
    node->markGeometryChanged();
}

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
    for (qsizetype i = 0; i + kSpanFields <= spans_.size(); i += kSpanFields) {
        if (spans_.at(i) * pxPerSecond_ <= x && x < spans_.at(i + 1) * pxPerSecond_)
            return int(spans_.at(i + 2));
    }
    return -1;
}

void ClipStrip::handPressTo(QQuickItem* item)
{
    pressTarget_ = item;
}

void ClipStrip::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void ClipStrip::mousePressEvent(QMouseEvent* event)
{
    const int clip = clipAt(event->position().x());
    if (clip < 0) {
        event->ignore();
        return;
    }
    pressTarget_ = nullptr;
    emit clipPressed(clip);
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
    press.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &press);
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
        delete oldNode;
        return nullptr;
    }
    QSGNode* root = oldNode;
    if (!root) {
        root = new QSGNode;
        root->appendChildNode(new FlatColorNode(selectionColor_));
        root->appendChildNode(new FlatColorNode(highlightColor_));
        root->appendChildNode(new FlatColorNode(color_));
    }
    auto* rings = static_cast<FlatColorNode*>(root->childAtIndex(0));
    auto* highlight = static_cast<FlatColorNode*>(root->childAtIndex(1));
    auto* bodies = static_cast<FlatColorNode*>(root->childAtIndex(2));
    rings->setColor(selectionColor_);
    highlight->setColor(highlightColor_);
    bodies->setColor(color_);

    // A ring is the body's rectangle drawn first, the body inset by the ring width over it; a body
    // too narrow for that shows in the ring's colour alone. Bodies keep at least one pixel.
    QVector<QRectF> ringRects;
    QVector<QRectF> highlightRects;
    QVector<QRectF> bodyRects;
    bodyRects.reserve(spans_.size() / kSpanFields);
    const qreal ring = std::max<qreal>(1, inset_);
    for (qsizetype i = 0; i + kSpanFields <= spans_.size(); i += kSpanFields) {
        const qreal left = spans_.at(i) * pxPerSecond_ + inset_;
        const qreal width = std::max<qreal>(1, (spans_.at(i + 1) - spans_.at(i)) * pxPerSecond_ - 2 * inset_);
        const QRectF body(left, inset_, width, h);
        const int clip = int(spans_.at(i + 2));
        const bool highlighted = clip == highlightedClip_;
        if (highlighted || selectedClips_.contains(clip)) {
            (highlighted ? highlightRects : ringRects).append(body);
            if (width > 2 * ring)
                bodyRects.append(body.adjusted(ring, ring, -ring, -ring));
            continue;
        }
        bodyRects.append(body);
    }
    fillRects(rings, ringRects);
    fillRects(highlight, highlightRects);
    fillRects(bodies, bodyRects);
    return root;
}
