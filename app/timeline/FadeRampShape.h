#pragma once

#include <QQuickItem>

// The ramp of a clip's fade in or fade out, as wide as the item: the triangle above the diagonal that
// rises towards the body (falls, for a fade out) darkened, with the diagonal drawn over it. Two
// scene-graph nodes of flat colour; nothing is painted into a texture.
class FadeRampShape : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool fadeIn READ fadeIn WRITE setFadeIn NOTIFY fadeInChanged)

public:
    explicit FadeRampShape(QQuickItem* parent = nullptr);

    bool fadeIn() const { return fadeIn_; }
    void setFadeIn(bool value);

signals:
    void fadeInChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    bool fadeIn_ = true;
};
