#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One icon of the set (a white mask, "qrc:/qt/qml/Ornik/resources/icons/<glyph>.png") drawn in one
// colour: the mask is decoded at twice `iconSize`, tinted on the CPU and drawn as a single texture,
// `iconSize` square in the item's centre. Small textures share the scene graph's atlas, so the icons
// of a window draw together in one batch. An unknown glyph draws nothing and keeps the item's size.
// Thread: GUI thread (the scene graph's sync reads the tinted picture).
class TintedGlyph : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // File name of the icon without ".png"; empty shows nothing.
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY glyphChanged)
    // Drawn width and height in px; also the implicit size.
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor NOTIFY iconColorChanged)
    // Size of the decoded mask; empty while there is none (no glyph, or one that cannot be read).
    Q_PROPERTY(QSize decodedSize READ decodedSize NOTIFY decodedSizeChanged)

public:
    explicit TintedGlyph(QQuickItem* parent = nullptr);

    QString glyph() const { return glyph_; }
    void setGlyph(const QString& glyph);
    qreal iconSize() const { return iconSize_; }
    void setIconSize(qreal size);
    QColor iconColor() const { return iconColor_; }
    void setIconColor(const QColor& color);
    QSize decodedSize() const { return mask_.size(); }

signals:
    void glyphChanged();
    void iconSizeChanged();
    void iconColorChanged();
    void decodedSizeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void reloadMask();
    void retint();

    QString glyph_;
    qreal iconSize_ = 16;
    QColor iconColor_ = Qt::white;
    QImage mask_;    // the decoded white mask, ARGB32 premultiplied
    QImage tinted_;  // mask_ in iconColor_
    bool textureStale_ = false;
};
