#include "LazyItem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>
#include <QQuickWindow>
#include <QTimer>

#include <deque>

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

// Deferred parts made at once in one turn of the event loop, and how long a run of waiting parts
// may take before the window gets its next turn.
constexpr int kMadeAtOnce = 8;
constexpr qint64 kSliceNs = 50'000'000;

struct BulkState {
    int madeThisTurn = 0;
    bool turnEndPosted = false;
    bool runPosted = false;
    // Which posted run is the current one: a run posted earlier (a fallback timer, a frame of an
    // earlier batch) does nothing.
    quint64 generation = 0;
    std::deque<QPointer<LazyItem>> waiting;
};

BulkState& bulk()
{
    static BulkState state;
    return state;
}

// Whether a deferred part may still be made in this turn; counts it if so.
bool takeTurn()
{
    BulkState& state = bulk();
    if (!state.turnEndPosted) {
        state.turnEndPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            bulk().madeThisTurn = 0;
            bulk().turnEndPosted = false;
        });
    }
    return state.madeThisTurn++ < kMadeAtOnce;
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

void LazyItem::setDeferInBulk(bool defer)
{
    if (defer == deferInBulk_)
        return;
    deferInBulk_ = defer;
    emit deferInBulkChanged();
}

void LazyItem::componentComplete()
{
    complete_ = true;
    sync();
}

bool LazyItem::wanted() const
{
    return complete_ && active_ && component_ && parentItem();
}

void LazyItem::sync()
{
    if (!complete_)
        return;
    const bool want = wanted();
    if (want && !item_) {
        // A waiting part is made in its run (or dropped there if no longer wanted).
        if (waiting_)
            return;
        if (deferInBulk_ && !takeTurn()) {
            waiting_ = true;
            BulkState& state = bulk();
            state.waiting.emplace_back(this);
            if (!state.runPosted)
                postRun(parentItem()->window());
            return;
        }
        make();
    } else if (!want && item_) {
        drop();
    }
}

void LazyItem::postRun(QQuickWindow* afterFrameOf)
{
    BulkState& state = bulk();
    state.runPosted = true;
    const quint64 generation = ++state.generation;
    const auto run = [generation] {
        if (generation == bulk().generation && bulk().runPosted)
            makeWaiting();
    };
    // After the frame that shows this turn's changes, when the parts are in a shown window; else after
    // this turn. A window that draws no frame lets the run start after 100 ms.
    if (afterFrameOf && afterFrameOf->isVisible()) {
        connect(afterFrameOf, &QQuickWindow::frameSwapped, QCoreApplication::instance(), run,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        QTimer::singleShot(100, QCoreApplication::instance(), run);
    } else {
        QTimer::singleShot(0, QCoreApplication::instance(), run);
    }
}

void LazyItem::makeWaiting()
{
    BulkState& state = bulk();
    state.runPosted = false;
    QElapsedTimer timer;
    timer.start();
    while (!state.waiting.empty() && timer.nsecsElapsed() < kSliceNs) {
        QPointer<LazyItem> part = state.waiting.front();
        state.waiting.pop_front();
        if (!part)
            continue;
        part->waiting_ = false;
        if (part->wanted() && !part->item_)
            part->make();
    }
    if (!state.waiting.empty())
        postRun(nullptr);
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
