#include "preview/PreviewItem.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtQuick/qsgtexture_platform.h>
#include <QtQml/qqml.h>

#include <algorithm>

PreviewItem::PreviewItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void PreviewItem::registerQmlType()
{
    qmlRegisterType<PreviewItem>("Ornik", 1, 0, "PreviewItem");
}

void PreviewItem::setTextureId(int id)
{
    if (id == textureId_)
        return;
    textureId_ = id;
    emit frameChanged();
    update();
}

void PreviewItem::setTextureSize(const QSize& size)
{
    if (size == textureSize_)
        return;
    textureSize_ = size;
    emit frameChanged();
    update();
}

QSGNode* PreviewItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto dropNode = [&] {
        delete oldNode;
        shownTextureId_ = 0;
        shownSize_ = QSize(-1, -1);
        return nullptr;
    };

    QQuickWindow* const win = window();
    if (textureId_ == 0 || textureSize_.width() <= 0 || textureSize_.height() <= 0 || !win)
        return dropNode();

    auto* node = static_cast<QSGSimpleTextureNode*>(oldNode);
    if (!node) {
        node = new QSGSimpleTextureNode;
        oldNode = node;
    }

    if (!node->texture() || textureId_ != shownTextureId_ || textureSize_ != shownSize_) {
        QSGTexture* texture = QNativeInterface::QSGOpenGLTexture::fromNative(
            GLuint(textureId_), win, textureSize_, QQuickWindow::CreateTextureOptions());
        if (!texture)
            return dropNode();
        node->setTexture(texture);
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        shownTextureId_ = textureId_;
        shownSize_ = textureSize_;
        wrapperCount_.fetch_add(1);
    }

    const QRectF bounds = boundingRect();
    const double w = textureSize_.width();
    const double h = textureSize_.height();
    const double s = std::min(bounds.width() / w, bounds.height() / h);
    const QSizeF fitted(w * s, h * s);
    node->setRect(QRectF(bounds.topLeft()
                             + QPointF((bounds.width() - fitted.width()) / 2, (bounds.height() - fitted.height()) / 2),
                         fitted));
    return node;
}
