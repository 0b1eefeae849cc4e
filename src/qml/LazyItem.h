#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// An item made from `component` while `active` holds, as a child of `parentItem` (by default the
// object the LazyItem is declared in), and destroyed when `active` ends or the component changes. A
// component may also make a popup (a tooltip, a menu), which takes `parentItem` as its parent.
// Unlike Loader it is no item itself, and it makes the component in the component's own context:
// Qt 6.4's Loader refuses the components of a file that declares ComponentBehavior: Bound. A part
// that most items never show costs an item nothing but this object until it is wanted.
// With `deferInBulk`, when many such parts are wanted in one turn of the event loop (Select all
// selecting every clip in view), the first few are made at once and the others after the window has
// shown the frame of that turn, a few milliseconds at a time, so that frame does not wait for them.
// Thread: GUI thread only.
class LazyItem : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_CLASSINFO("DefaultProperty", "component")
    Q_PROPERTY(QQmlComponent* component READ component WRITE setComponent NOTIFY componentChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickItem* parentItem READ parentItem WRITE setParentItem NOTIFY parentItemChanged)
    Q_PROPERTY(bool deferInBulk READ deferInBulk WRITE setDeferInBulk NOTIFY deferInBulkChanged)
    // The item or popup made, null while inactive or when the component failed.
    Q_PROPERTY(QObject* item READ item NOTIFY itemChanged)

public:
    explicit LazyItem(QObject* parent = nullptr);
    ~LazyItem() override;

    QQmlComponent* component() const { return component_; }
    void setComponent(QQmlComponent* component);
    bool active() const { return active_; }
    void setActive(bool active);
    QQuickItem* parentItem() const;
    void setParentItem(QQuickItem* item);
    bool deferInBulk() const { return deferInBulk_; }
    void setDeferInBulk(bool defer);
    QObject* item() const { return item_; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void componentChanged();
    void activeChanged();
    void parentItemChanged();
    void deferInBulkChanged();
    void itemChanged();

private:
    // Makes or drops the item as `active`, the component and the parent now ask.
    void sync();
    void make();
    void drop();
    bool wanted() const;
    // Makes the waiting parts in order for a few tens of milliseconds, in a run posted to follow the
    // next frame of `afterFrameOf` (or the current turn, for null).
    static void postRun(QQuickWindow* afterFrameOf);
    static void makeWaiting();

    QPointer<QQmlComponent> component_;
    QPointer<QQuickItem> parentItem_;
    QPointer<QObject> item_;
    bool active_ = false;
    bool complete_ = false;
    bool deferInBulk_ = false;
    bool waiting_ = false;
};
