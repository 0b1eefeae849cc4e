#pragma once

#include <QQuickItem>
#include <QSize>

#include <atomic>
#include <mutex>

// Shows the composed preview frame: a GL texture of the context shared with the scene graph, drawn by
// its id without copying, aspect-fitted and centred. The item never owns the texture.
class PreviewItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int textureId READ textureId WRITE setTextureId NOTIFY frameChanged)
    Q_PROPERTY(QSize textureSize READ textureSize WRITE setTextureSize NOTIFY frameChanged)

public:
    explicit PreviewItem(QQuickItem* parent = nullptr);
    ~PreviewItem() override;

    int textureId() const;
    void setTextureId(int id);
    QSize textureSize() const;
    void setTextureSize(const QSize& size);

    // Scene-graph texture wrappers created so far (for tests).
    int wrapperCount() const { return wrapperCount_.load(); }

signals:
    void frameChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    // Qt blocks the GUI thread while the render thread syncs, through waits the thread sanitizer cannot
    // see, and hands the item's memory over the same way. Every preview item therefore goes through one
    // mutex: taken once when constructed and when destroyed, by updatePaintNode throughout, and by the
    // accessors below. Updates run only while the GUI thread is blocked, so it is never contended there.
    static std::mutex& frameMutex();

    // Written on the GUI thread; read there and by updatePaintNode on the render thread, under
    // frameMutex().
    int textureId_ = 0;
    QSize textureSize_{-1, -1};
    // What the node wraps; render thread, in updatePaintNode.
    int shownTextureId_ = 0;
    QSize shownSize_{-1, -1};
    std::atomic<int> wrapperCount_{0};
};
