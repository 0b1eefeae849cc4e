import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The application's tooltip. The owner sets `text` and binds `visible` to its own condition; the Basic
// style places it. The text is plain: names from projects and files are never read as markup. Only one
// shows at a time (ToolTips); it closes when its owner is hidden or destroyed and when a popup opens.
ToolTip {
    id: control

    readonly property real _maxTextWidth: 260
    // The item the tip belongs to: shown only while it is.
    readonly property bool _ownerShown: !!parent && parent.visible

    on_OwnerShownChanged: {
        if (!_ownerShown)
            close()
    }
    onAboutToShow: {
        if (!_ownerShown)
            Qt.callLater(close)
    }
    onOpened: ToolTips.opened(control)
    onClosed: ToolTips.closed(control)
    Component.onDestruction: ToolTips.closed(control)

    delay: Theme.tooltipDelay
    timeout: 6000
    padding: Theme.spacingLg

    contentItem: ToolTipText {
        text: control.text
        maxTextWidth: control._maxTextWidth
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
