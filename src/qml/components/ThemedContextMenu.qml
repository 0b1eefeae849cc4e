import QtQuick
import QtQuick.Controls.Basic
import Ornik

// A right-click menu, 200 px wide, of ThemedMenuItem entries and ThemedMenuSeparator dividers declared
// inline (an Action entry is drawn as a ThemedMenuItem). Opened with popup(); Escape or a press outside
// closes it.
Menu {
    id: control

    // A tooltip shown before opening would stay over the popup.
    onAboutToShow: ToolTips.hideAll()

    implicitWidth: 200
    padding: Theme.spacingSm
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    delegate: ThemedMenuItem {}

    // The list takes focus while the menu is open and keeps the menu's keys from window and
    // application shortcuts (an application shortcut on Escape would otherwise keep the menu open).
    // Navigation stays the menu's own.
    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        currentIndex: control.currentIndex
        clip: true
        focus: true
        keyNavigationEnabled: false
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                                   : false

        Keys.onShortcutOverride: (event) => {
            switch (event.key) {
            case Qt.Key_Escape:
            case Qt.Key_Up:
            case Qt.Key_Down:
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Space:
                event.accepted = true
                break
            default:
                break
            }
        }
    }

    background: Rectangle {
        color: Theme.panelBackground
        border.width: Theme.borderWidth
        border.color: Theme.panelBorder
        radius: Theme.radiusSm
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationFast; easing.type: Theme.easing }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.durationFast; easing.type: Theme.easing }
    }
}
