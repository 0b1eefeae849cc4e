/*
 * Draws an OpenGL texture made elsewhere, scaled to fit the item and centred. The setters store
 * the id and size under a mutex and schedule a repaint; updatePaintNode then reads both under the
 * same mutex and wraps the texture for the scene graph, keeping the wrapper while id and size stay
 * the same.
 */
#include "preview/PreviewItem.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtQuick/qsgtexture_platform.h>

#include <algorithm>

PreviewItem::PreviewItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    const std::lock_guard<std::mutex> constructed(frameMutex());
}

PreviewItem::~PreviewItem()
{
    // Waits for a paint that holds the mutex to finish before the members are destroyed.
    const std::lock_guard<std::mutex> destroying(frameMutex());
}

// One mutex shared by all items, so it outlives each of them and can still be locked while an item
// is being destroyed. It is not recursive.
std::mutex& PreviewItem::frameMutex()
{
    static std::mutex mutex;
    return mutex;
}

int PreviewItem::textureId() const
{
    const std::lock_guard<std::mutex> lock(frameMutex());
    return textureId_;
}

QSize PreviewItem::textureSize() const
{
    const std::lock_guard<std::mutex> lock(frameMutex());
    return textureSize_;
}

void PreviewItem::setTextureId(int id)
{
    {
        // The inner scope releases the mutex before the signal: a slot that reads textureId()
        // locks it again and would deadlock.
        const std::lock_guard<std::mutex> lock(frameMutex());
        if (id == textureId_)
            return;
        textureId_ = id;
    }
    emit frameChanged();
    update();
}

void PreviewItem::setTextureSize(const QSize& size)
{
    {
        const std::lock_guard<std::mutex> lock(frameMutex());
        if (size == textureSize_)
            return;
        textureSize_ = size;
    }
    emit frameChanged();
    update();
}

QSGNode* PreviewItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const std::lock_guard<std::mutex> lock(frameMutex());
    // Forgetting the shown id and size along with the node makes the next valid frame build a new
    // wrapper.
    auto dropNode = [&] {
        delete oldNode;
        shownTextureId_ = 0;
        shownSize_ = QSize(-1, -1);
        return nullptr;
    };

    const int textureId = textureId_;
    const QSize textureSize = textureSize_;
    QQuickWindow* const win = window();
    if (textureId == 0 || textureSize.width() <= 0 || textureSize.height() <= 0 || !win)
        return dropNode();

    auto* node = static_cast<QSGSimpleTextureNode*>(oldNode);
    if (!node) {
        node = new QSGSimpleTextureNode;
        // Lets dropNode() delete the new node too if wrapping the texture fails.
        oldNode = node;
    }

    if (!node->texture() || textureId != shownTextureId_ || textureSize != shownSize_) {
        QSGTexture* texture = QNativeInterface::QSGOpenGLTexture::fromNative(
            GLuint(textureId), win, textureSize, QQuickWindow::CreateTextureOptions());
        if (!texture)
            return dropNode();
        node->setTexture(texture);
        // The node deletes the wrapper when it is replaced or the node goes; the native texture
        // beneath is not deleted with it.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        shownTextureId_ = textureId;
        shownSize_ = textureSize;
        wrapperCount_.fetch_add(1);
    }

    // Not a virtual call: that reads the vtable pointer, which the destructor rewrites before its body
    // can take frameMutex().
    const QRectF bounds = QQuickItem::boundingRect();
    const double w = textureSize.width();
    const double h = textureSize.height();
    // The smaller ratio fits the whole picture: 1920x1080 in an 800x600 item gives 800x450, with
    // 75 left free above and below.
    const double s = std::min(bounds.width() / w, bounds.height() / h);
    const QSizeF fitted(w * s, h * s);
    node->setRect(QRectF(bounds.topLeft()
                             + QPointF((bounds.width() - fitted.width()) / 2, (bounds.height() - fitted.height()) / 2),
                         fitted));
    return node;
}
