#pragma once

#include <QObject>

class QQuickItem;
class QQuickWindow;

// Hands a wheel turned over an open combo box list (a ListView named "comboList" in a window's popup
// layer) straight to that list. Inside a modal popup, such as a dialog, the window never delivers the
// wheel to the list of a combo box opened in it, so the list could not scroll by the wheel there.
// Installed on the application object, it sees the wheel events of every window. Thread: GUI.
class ComboListWheelRouter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Installs one router on the application object; later calls do nothing.
    static void install();

    // The open combo list of `window` under the scene point `scenePos`, or null.
    static QQuickItem* listAt(QQuickWindow* window, const QPointF& scenePos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
