/*
 * An application-wide event filter picks out wheel events addressed to a window, searches that
 * window's popup layer for a list under the pointer, and sends the list a copy in its own
 * coordinates. The original is then consumed; with no list found it travels on as usual.
 */
#include "shell/ComboListWheelRouter.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

namespace {

// The topmost visible "comboList" below `item` that contains the scene point, or null.
QQuickItem* findList(QQuickItem* item, const QPointF& scenePos)
{
    if (!item->isVisible())
        return nullptr;
    // The search ends at a list even when the point misses it. Other items are not tested for the
    // point, since children may lie outside their parent.
    if (item->objectName() == QLatin1String("comboList"))
        return item->contains(item->mapFromScene(scenePos)) ? item : nullptr;
    const QList<QQuickItem*> children = item->childItems();
    // Later siblings paint over earlier ones at equal z, so the last child is tried first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem* found = findList(*it, scenePos))
            return found;
    }
    return nullptr;
}

} // namespace

void ComboListWheelRouter::install()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Being a direct child of the application marks the router as installed and ties its lifetime
    // to it.
    if (!app || app->findChild<ComboListWheelRouter*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ComboListWheelRouter(app));
}

QQuickItem* ComboListWheelRouter::listAt(QQuickWindow* window, const QPointF& scenePos)
{
    if (!window || !window->contentItem())
        return nullptr;
    // Popups live in the window's overlay layer, a child of the content item; only that layer is searched.
    const QList<QQuickItem*> layers = window->contentItem()->childItems();
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if (qstrcmp((*it)->metaObject()->className(), "QQuickOverlay") != 0)
            continue;
        if (QQuickItem* list = findList(*it, scenePos))
            return list;
    }
    return nullptr;
}

bool ComboListWheelRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    // The copy sent below passes through this filter again, but its receiver is an item, not a
    // window, so it is let through here instead of looping.
    if (!window)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    QQuickItem* list = listAt(window, wheel->position());
    if (!list)
        return false;
    QWheelEvent forwarded(list->mapFromScene(wheel->position()), wheel->globalPosition(), wheel->pixelDelta(),
                          wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                          wheel->inverted(), wheel->source(), wheel->pointingDevice());
    forwarded.setTimestamp(wheel->timestamp());
    QCoreApplication::sendEvent(list, &forwarded);
    return true;
}
