/*
 * Lets QML tests produce input, drags, window focus and settings that ordinary test calls do not
 * cover. The input calls find the window through the item and return false, sending nothing, when
 * the item is null or in no window. Wheel and drag events go straight to the window, while keys
 * and activation pass through Qt's window system interface. Two things last between calls: the
 * drag payload and the held window, which an event filter and a focus connection guard.
 */
#include "TestEnvironment.h"

#include "DesktopColourScheme.h"

#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickWindow>
#include <QSettings>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

TestEnvironment::TestEnvironment(QObject* parent)
    : QObject(parent)
{
}

// Defined here because the header only forward-declares QMimeData, and unique_ptr needs the
// complete type to delete it.
TestEnvironment::~TestEnvironment() = default;

QString TestEnvironment::artifactPath(const QString& fileName) const
{
    QString folder = qEnvironmentVariable("ORNIK_TEST_ARTIFACTS_DIR");
    // A variable that is set but empty counts as unset, so the temporary folder is used for it
    // too.
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("ornik-test-artifacts/qml"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

void TestEnvironment::setDesktopScheme(int scheme)
{
    DesktopColourScheme::setOverride(static_cast<DesktopColourScheme::Scheme>(scheme));
}

bool TestEnvironment::sendWheel(QQuickItem* item, qreal x, qreal y, QPointF pixelDelta, QPointF angleDelta, int modifiers)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return false;
    const QPointF position = item->mapToScene(QPointF(x, y));
    // The event carries whole-number deltas, so toPoint() rounds them: 0.4 arrives as 0 and 1.6 as
    // 2.
    QWheelEvent event(position, window->mapToGlobal(position), pixelDelta.toPoint(), angleDelta.toPoint(), Qt::NoButton,
                      Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
    return event.isAccepted();
}

bool TestEnvironment::holdKey(QQuickItem* item, int key, int modifiers, int repeats)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return false;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Only printable ASCII keys carry text, in lower case whatever the modifiers: Key_A gives "a",
    // with Shift as well. With Control, or for keys such as the arrows, the text stays empty.
    const QString text = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(mods & Qt::ControlModifier)
        ? QString(QChar(key)).toLower()
        : QString();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyPress, key,
                                                                                        mods, text, false);
    // Each repeat is a release and a press, both flagged as auto-repeat; the outer press and
    // release are not. With repeats = 2 the window gets six events: press, release, press,
    // release, press, release. Zero repeats give a plain key stroke. Synchronous delivery has each
    // event handled before the next is sent.
    for (int i = 0; i < repeats; ++i) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyRelease,
                                                                                            key, mods, text, true);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyPress,
                                                                                            key, mods, text, true);
    }
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyRelease, key,
                                                                                        mods, text, false);
    return true;
}

bool TestEnvironment::sendExternalDrag(QQuickItem* item, const QString& phase, qreal x, qreal y, const QVariantMap& formats)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return false;
    // A "move" or "drop" without an earlier "enter" also builds the payload from its own
    // `formats`; once one exists, only "enter" replaces it. The drag events hold a bare pointer to
    // it, so it stays owned here.
    if (phase == QLatin1String("enter") || !dragMimeData_) {
        dragMimeData_ = std::make_unique<QMimeData>();
        for (auto it = formats.cbegin(); it != formats.cend(); ++it)
            dragMimeData_->setData(it.key(), it.value().toString().toUtf8());
    }
    const QPoint position = item->mapToScene(QPointF(x, y)).toPoint();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    if (phase == QLatin1String("leave")) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return leave.isAccepted();
    }
    if (phase == QLatin1String("drop")) {
        QDropEvent drop(position, actions, dragMimeData_.get(), Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }
    // An enter is followed by a move at the same point, and the result is the move's acceptance,
    // not the enter's. Any phase other than the three named ones is handled as a move.
    if (phase == QLatin1String("enter")) {
        QDragEnterEvent enter(position, actions, dragMimeData_.get(), Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
    }
    QDragMoveEvent move(position, actions, dragMimeData_.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    return move.isAccepted();
}

QStringList TestEnvironment::settingsKeys() const
{
    return QSettings().allKeys();
}

QVariant TestEnvironment::settingValue(const QString& key) const
{
    return QSettings().value(key);
}

void TestEnvironment::setSettingValue(const QString& key, const QVariant& value)
{
    // A temporary is enough: QSettings objects for the same application share their values within
    // the process, so the next call already reads this one.
    QSettings().setValue(key, value);
}

void TestEnvironment::removeSetting(const QString& key)
{
    QSettings().remove(key);
}


bool TestEnvironment::holdWindowActive(QQuickItem* item)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return false;
    // Holding the same window again only reactivates it. Changing from one live window to another
    // moves the filter and keeps the focus connection, which reads heldWindow_ when it fires.
    if (heldWindow_ != window) {
        if (heldWindow_)
            heldWindow_->removeEventFilter(this);
        else
            connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
                // Queued, so that the window is activated after the current focus change has been
                // delivered and not from within it.
                if (heldWindow_ && focused != heldWindow_)
                    QMetaObject::invokeMethod(this, [this] { reactivateHeldWindow(); }, Qt::QueuedConnection);
            });
        heldWindow_ = window;
        window->installEventFilter(this);
    }
    reactivateHeldWindow();
    return QGuiApplication::focusWindow() == window;
}

bool TestEnvironment::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != heldWindow_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::Leave:
        if (qEnvironmentVariableIsSet("ORNIK_TEST_TRACE_HOLD"))
            qDebug("held window: dropped event %d", int(event->type()));
        // Returning true ends delivery, so the window never handles the event and keeps its active
        // state.
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TestEnvironment::reactivateHeldWindow()
{
    // By the time a queued call runs, the window may be gone or focused again; there is then
    // nothing to do.
    if (!heldWindow_ || QGuiApplication::focusWindow() == heldWindow_)
        return;
    QWindowSystemInterface::handleWindowActivated(heldWindow_, Qt::ActiveWindowFocusReason);
    // Activation may only be queued by the call above; flushing processes it now, so
    // holdWindowActive() can compare the focus window right afterwards.
    QWindowSystemInterface::flushWindowSystemEvents();
}
