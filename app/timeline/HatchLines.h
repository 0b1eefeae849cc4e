#pragma once

#include <QColor>
#include <QQuickItem>

// Lines 1 px wide at 45°, rising to the right, `spacing` px apart along the bottom edge and cut at the
// item's bounds. One scene-graph node, rebuilt only when the size or colour changes.
class HatchLines : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit HatchLines(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);

signals:
    void colorChanged();
    void spacingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QColor color_;
    qreal spacing_ = 6;
};
