#include "LazyItem.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>

namespace {

// Where dropped items wait for their deletion: under an item of no window they are out of every
// scene, and their bindings to their parent still find one.
QQuickItem* holder()
{
    static QPointer<QQuickItem> item;
    if (!item) {
        item = new QQuickItem;
        item->setParent(QCoreApplication::instance());
    }
    return item;
}

} // namespace

LazyItem::LazyItem(QObject* parent)
    : QObject(parent)
{
}

LazyItem::~LazyItem()
{
    delete item_.data();
}

void LazyItem::setComponent(QQmlComponent* component)
{
    if (component == component_)
        return;
    drop();
    component_ = component;
    emit componentChanged();
    sync();
}

void LazyItem::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    emit activeChanged();
    sync();
}

QQuickItem* LazyItem::parentItem() const
{
    return parentItem_ ? parentItem_.data() : qobject_cast<QQuickItem*>(parent());
}

void LazyItem::setParentItem(QQuickItem* item)
{
    if (item == parentItem_)
        return;
    parentItem_ = item;
    emit parentItemChanged();
    // A made part moves; a popup follows its object parent only when it is made anew.
    if (auto* made = qobject_cast<QQuickItem*>(item_.data())) {
        made->setParent(parentItem());
        made->setParentItem(parentItem());
    }
    sync();
}

void LazyItem::componentComplete()
{
    complete_ = true;
    sync();
}

void LazyItem::sync()
{
    if (!complete_)
        return;
    const bool wanted = active_ && component_ && parentItem();
    if (wanted && !item_)
        make();
    else if (!wanted && item_)
        drop();
}

void LazyItem::make()
{
    QQuickItem* parent = parentItem();
    QObject* object = component_->beginCreate(component_->creationContext());
    if (!object) {
        qmlWarning(this) << component_->errorString();
        return;
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    const bool popup = !item && object->inherits("QQuickPopup");
    if (!item && !popup) {
        component_->completeCreate();
        delete object;
        qmlWarning(this) << "the component makes neither an item nor a popup";
        return;
    }
    // Owned here and by the parent, never collected by the engine. A popup finds its parent item
    // among its object parents as it completes.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    object->setParent(parent);
    if (item)
        item->setParentItem(parent);
    component_->completeCreate();
    item_ = object;
    emit itemChanged();
}

void LazyItem::drop()
{
    if (!item_)
        return;
    QObject* object = item_;
    item_ = nullptr;
    emit itemChanged();
    // Out of the scene at once; deleted later, as one of its handlers may be running.
    object->setParent(holder());
    if (auto* item = qobject_cast<QQuickItem*>(object))
        item->setParentItem(holder());
    else
        object->setProperty("visible", false);
    object->deleteLater();
}
