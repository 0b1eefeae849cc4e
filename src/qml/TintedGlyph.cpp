/*
 * Works in stages, so that a change redoes only what depends on it. A new glyph or size reloads
 * the mask and tints it, a new colour only tints it, and a resize only moves the node's rectangle.
 * retint() marks the texture stale and asks for an update; updatePaintNode() then makes the
 * texture from tinted_ and clears the mark.
 */
#include "TintedGlyph.h"

#include <QCache>
#include <QImageReader>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QtGlobal>

#include <cmath>

namespace {

// Decoded masks by path and size, shared by every icon of the program (GUI thread).
QImage decodedMask(const QString& path, int side)
{
    // Every entry costs 1, so the limit is 256 images, whatever their size; the least recently
    // used go first.
    static QCache<QString, QImage> cache(256);
    const QString key = path + QLatin1Char('@') + QString::number(side);
    if (const QImage* hit = cache.object(key))
        return *hit;
    QImageReader reader(path);
    const QSize full = reader.size();
    // Scaled while decoding, aspect kept: a 96x48 file at side 32 becomes 32x16. If the size
    // cannot be told beforehand, the image is read at full size.
    if (full.isValid() && !full.isEmpty())
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        qWarning("TintedGlyph: cannot read %s: %s", qPrintable(path), qPrintable(reader.errorString()));
        // A failure is not cached, so the next reload tries the file again.
        return {};
    }
    // retint() reads the pixels as 32-bit QRgb, so the format must be fixed here.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    cache.insert(key, new QImage(image));
    return image;
}

} // namespace

TintedGlyph::TintedGlyph(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents, true);
    setImplicitSize(iconSize_, iconSize_);
}

void TintedGlyph::setGlyph(const QString& glyph)
{
    if (glyph == glyph_)
        return;
    glyph_ = glyph;
    reloadMask();
    emit glyphChanged();
}

void TintedGlyph::setIconSize(qreal size)
{
    if (qFuzzyCompare(size, iconSize_))
        return;
    iconSize_ = size;
    setImplicitSize(size, size);
    reloadMask();
    emit iconSizeChanged();
}

void TintedGlyph::setIconColor(const QColor& color)
{
    if (color == iconColor_)
        return;
    iconColor_ = color;
    retint();
    emit iconColorChanged();
}

void TintedGlyph::reloadMask()
{
    const QSize before = mask_.size();
    // Rounded up: 16 gives 32, 16.3 gives 33.
    const int side = int(std::ceil(2 * iconSize_));
    mask_ = glyph_.isEmpty() || side <= 0
                ? QImage()
                : decodedMask(QStringLiteral(":/qt/qml/Ornik/resources/icons/%1.png").arg(glyph_), side);
    retint();
    if (mask_.size() != before)
        emit decodedSizeChanged();
}

// Colour times the mask's alpha, premultiplied; the mask's own colour (white) is ignored.
void TintedGlyph::retint()
{
    if (mask_.isNull()) {
        tinted_ = QImage();
    } else {
        tinted_ = QImage(mask_.size(), QImage::Format_ARGB32_Premultiplied);
        const QRgb colour = iconColor_.rgba();
        const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour), a = qAlpha(colour);
        for (int y = 0; y < mask_.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(tinted_.scanLine(y));
            for (int x = 0; x < mask_.width(); ++x) {
                // Mask alpha 100 under a red of alpha 128 gives 100 * 128 / 255 = 50, and red 255
                // * 50 / 255 = 50. No channel exceeds alpha, as premultiplied pixels require.
                const int alpha = qAlpha(in[x]) * a / 255;
                out[x] = qRgba(r * alpha / 255, g * alpha / 255, b * alpha / 255, alpha);
            }
        }
    }
    textureStale_ = true;
    update();
}

void TintedGlyph::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* TintedGlyph::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    if (tinted_.isNull() || iconSize_ <= 0) {
        // Returning null does not free the old node; that is left to this function.
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        // The node frees its texture when it gets another or is deleted.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, even when tinted_ has not changed since the last one.
        textureStale_ = true;
    }
    if (textureStale_) {
        node->setTexture(window()->createTextureFromImage(tinted_, QQuickWindow::TextureCanUseAtlas));
        textureStale_ = false;
    }
    // The picture keeps its aspect within iconSize, centred.
    const QSizeF drawn = QSizeF(tinted_.size()).scaled(iconSize_, iconSize_, Qt::KeepAspectRatio);
    // In a 40x24 item with iconSize 16, a 32x16 picture is drawn 16x8 at (12, 8).
    node->setRect(QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                         drawn.height()));
    return node;
}
