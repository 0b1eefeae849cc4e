#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>

// The clips of one track row that have no clip item of their own, drawn together: each a body in
// one colour from its start to its end on the time axis, inset by `inset` so that touching clips stay
// apart, with a ring in the selection colour when selected (in the highlight colour when it is the
// highlighted clip). `spans` lists (start seconds, end seconds, clip index) triples. A press on a
// clip emits clipPressed; a handler that names an item with handPressTo hands that item the press
// and the rest of the gesture, so the item's own pointer handling runs as if it had been pressed.
class ClipStrip : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QList<qreal> spans READ spans WRITE setSpans NOTIFY spansChanged)
    Q_PROPERTY(qreal pxPerSecond READ pxPerSecond WRITE setPxPerSecond NOTIFY pxPerSecondChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY insetChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QList<int> selectedClips READ selectedClips WRITE setSelectedClips NOTIFY selectedClipsChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY selectionColorChanged)
    Q_PROPERTY(int highlightedClip READ highlightedClip WRITE setHighlightedClip NOTIFY highlightedClipChanged)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightColorChanged)

public:
    explicit ClipStrip(QQuickItem* parent = nullptr);

    QList<qreal> spans() const { return spans_; }
    void setSpans(const QList<qreal>& spans);
    qreal pxPerSecond() const { return pxPerSecond_; }
    void setPxPerSecond(qreal pxPerSecond);
    qreal inset() const { return inset_; }
    void setInset(qreal inset);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QList<int> selectedClips() const { return selectedClips_; }
    void setSelectedClips(const QList<int>& clips);
    QColor selectionColor() const { return selectionColor_; }
    void setSelectionColor(const QColor& color);
    int highlightedClip() const { return highlightedClip_; }
    void setHighlightedClip(int clipIndex);
    QColor highlightColor() const { return highlightColor_; }
    void setHighlightColor(const QColor& color);

    // The clip whose span [start, end) holds x (item pixels), the first listed; -1 none.
    Q_INVOKABLE int clipAt(qreal x) const;
    // From a clipPressed handler: `item` takes the press being delivered.
    Q_INVOKABLE void handPressTo(QQuickItem* item);

signals:
    void spansChanged();
    void pxPerSecondChanged();
    void insetChanged();
    void colorChanged();
    void selectedClipsChanged();
    void selectionColorChanged();
    void highlightedClipChanged();
    void highlightColorChanged();
    void clipPressed(int clipIndex);

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<qreal> spans_;
    qreal pxPerSecond_ = 1;
    qreal inset_ = 0;
    QColor color_;
    QList<int> selectedClips_;
    QColor selectionColor_;
    int highlightedClip_ = -1;
    QColor highlightColor_;
    QPointer<QQuickItem> pressTarget_;
};
