import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The square icon-only button. `active` (set by the owner only) is the selected or switched-on look;
// `variant` "ghost" hovers in the panel accent, every other value in the popover hover colour.
AbstractButton {
    id: control

    property string glyph: ""
    property string tooltip: ""
    property real buttonSize: Theme.iconButtonSize
    property real iconSize: Theme.iconSizeBase
    property bool active: false
    property string variant: "text"

    // First matching rule wins: active (also disabled), disabled, pressed, hovered, rest.
    readonly property color _fill: active ? Theme.panelSecondaryBg
                                 : !enabled ? "transparent"
                                 : down ? Theme.panelMuted
                                 : hovered ? (variant === "ghost" ? Theme.panelAccent : Theme.popoverHover)
                                 : "transparent"

    implicitWidth: buttonSize
    implicitHeight: buttonSize
    width: buttonSize
    height: buttonSize
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: tooltip !== "" ? tooltip : glyph

    // Space presses the button while the keyboard gave it the focus; after a click it goes to the window.
    Keys.onShortcutOverride: (event) => event.accepted = KeyboardFocus.keepsSpace(control, event)
    // Return and Enter press it too while its focus ring shows (the base button takes Space alone). A
    // dialog that accepts on Return takes the key before it.
    Keys.onPressed: (event) => {
        if (control.visualFocus && control.enabled && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && (event.modifiers & ~Qt.KeypadModifier) === Qt.NoModifier) {
            event.accepted = true
            control.clicked()
        }
    }

    background: Rectangle {
        radius: Theme.radiusSm
        color: control._fill
        border.color: Theme.panelSecondaryBorder
        border.width: control.active ? Theme.borderWidth : 0
        opacity: control.enabled ? 1 : 0.5

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        FocusRing {
            objectName: "focusRing"
            visible: control.visualFocus
        }
    }

    // Fills the button; the glyph draws its icon at iconSize in the centre.
    contentItem: IconGlyph {
        glyph: control.glyph
        iconSize: control.iconSize
        iconColor: control.active ? Theme.panelSecondaryForeground : Theme.mutedForeground
        opacity: control.enabled ? 1 : 0.5

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }

    ThemedToolTip {
        text: control.tooltip
        visible: control.tooltip !== "" && (control.hovered || control.visualFocus)
    }

    PointerArea {
        objectName: "pointerArea"
        pointing: control.enabled
    }
}
