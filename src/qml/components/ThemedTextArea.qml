import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The multi-line text entry in the field chrome, in the proportional family, wrapping at words and
// inside long words. The caller gives it a size. A non-empty `errorText` shows as the border only.
TextArea {
    id: control

    property string errorText: ""
    readonly property bool hasError: errorText.length > 0

    color: Theme.panelForeground
    placeholderTextColor: Theme.mutedForeground
    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeSm)
    wrapMode: TextArea.Wrap
    selectByMouse: true
    selectionColor: Theme.primary
    selectedTextColor: Theme.primaryForeground
    leftPadding: Theme.spacingLg
    rightPadding: Theme.spacingLg
    topPadding: Theme.spacingMd
    bottomPadding: Theme.spacingMd
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.EditableText
    Accessible.description: errorText

    // Escape leaves the area (the key goes on to a popup around it, which closes), and Tab and
    // Shift+Tab move on instead of typing a tab, so the window's keys work again.
    Keys.onEscapePressed: (event) => {
        event.accepted = false
        focus = false
    }
    Keys.onTabPressed: (event) => {
        event.accepted = true
        nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onBacktabPressed: (event) => {
        event.accepted = true
        nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    }

    // Error beats active focus beats hover beats rest.
    background: Rectangle {
        radius: Theme.radiusSm
        color: Theme.panelAccent
        border.width: control.hasError || control.activeFocus ? Theme.borderWidthFocus
                    : control.hovered ? Theme.borderWidth : 0
        border.color: control.hasError ? Theme.destructive
                    : control.activeFocus ? Theme.focusRing : Theme.panelMuted

        Behavior on border.width {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }
}
