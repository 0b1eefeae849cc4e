#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <QtQml/qqmlregistration.h>

// Test-only calls for QML tests: the artefact folder, the desktop colour-scheme seam and a look at the
// settings. Singleton of OrnikTest 1.0, one per engine. GUI thread.
class QMimeData;
class QWindow;

class TestEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TestEnvironment(QObject* parent = nullptr);
    ~TestEnvironment() override;

    // Path of `fileName` in the artefact folder (ORNIK_TEST_ARTIFACTS_DIR, made when missing).
    Q_INVOKABLE QString artifactPath(const QString& fileName) const;

    // Replaces the desktop's colour scheme for every Theme of the process (DesktopColourScheme's
    // values: 0 unknown, 1 light, 2 dark); it stays for later engines of the same run.
    Q_INVOKABLE void setDesktopScheme(int scheme);

    // Makes the window of `item` the application's focus window, as the window system does when the
    // user activates it, and keeps it so for the rest of the run: focus-out, deactivation and the
    // pointer leaving, from the display, no longer reach it (synthetic test input is not affected). Tests running beside this one on the same display take the display's
    // input focus; without the hold, window shortcuts stop matching and a held press is cancelled.
    // Returns whether the window is the focus window.
    Q_INVOKABLE bool holdWindowActive(QQuickItem* item);

    // Sends one wheel event at the point (x, y) of `item` to its window, with a pixel delta as well as
    // an angle delta (QtTest's mouseWheel gives only the latter, trackpads send both). Returns whether
    // the event was accepted.
    Q_INVOKABLE bool sendWheel(QQuickItem* item, qreal x, qreal y, QPointF pixelDelta, QPointF angleDelta, int modifiers);

    // A key held down on the window of `item`: its press, `repeats` presses as the keyboard's auto-repeat
    // sends them, and the release, each through the platform's key path (shortcuts included).
    Q_INVOKABLE bool holdKey(QQuickItem* item, int key, int modifiers, int repeats);

    // A drag from outside the application (a file manager's) at the point (x, y) of `item`, carrying
    // `formats` (MIME type to text; "text/uri-list" holds one URL a line). `phase` "enter" enters and
    // moves there, "move" moves, "drop" drops and "leave" leaves; the payload given at "enter" lasts
    // until the next one. Returns whether the window accepted the event.
    Q_INVOKABLE bool sendExternalDrag(QQuickItem* item, const QString& phase, qreal x, qreal y, const QVariantMap& formats);

    // Every key of the application's settings (in the standard paths' test mode).
    Q_INVOKABLE QStringList settingsKeys() const;
    // One setting of the application, read or written as the application's own objects do.
    Q_INVOKABLE QVariant settingValue(const QString& key) const;
    Q_INVOKABLE void setSettingValue(const QString& key, const QVariant& value);
    // Removes one setting, so that a test starts without what an earlier run of it stored.
    Q_INVOKABLE void removeSetting(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reactivateHeldWindow();

    QPointer<QWindow> heldWindow_;
    // The payload of the external drag in progress.
    std::unique_ptr<QMimeData> dragMimeData_;
};
