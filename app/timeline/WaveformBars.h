#pragma once

#include <QColor>
#include <QQuickItem>
#include <QVariantList>

// A waveform slice: one bar per whole pixel column, centred on the middle line, as tall as the largest
// level (0..1) of the peaks that fall into that column times 90 % of the height; bars under a pixel
// tall are left out. All bars are one scene-graph node.
class WaveformBars : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QVariantList peaks READ peaks WRITE setPeaks NOTIFY peaksChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit WaveformBars(QQuickItem* parent = nullptr);

    QVariantList peaks() const { return peaks_; }
    void setPeaks(const QVariantList& peaks);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

signals:
    void peaksChanged();
    void colorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QVariantList peaks_;
    QVector<float> levels_;
    QColor color_;
};
