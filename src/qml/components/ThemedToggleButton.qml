import QtQuick
import QtQuick.Controls.Basic
import Ornik

// A checkable button showing a glyph or else a text: a member of a segmented group or an on/off box.
// The caller binds `checked` and changes its data in onClicked; the button never holds itself checked.
AbstractButton {
    id: control

    // Icon file name; while set, the icon shows instead of the text.
    property string glyph: ""
    property real glyphSize: Theme.iconSizeMd
    property string tooltip: ""
    property real toggleHeight: Theme.controlHeightSm

    readonly property color _fg: checked ? Theme.panelSecondaryForeground : Theme.panelForeground
    // First matching step wins: disabled, checked and down, checked, down, hovered, rest.
    readonly property color _fill: !enabled ? Theme.panelAccent
                                 : checked && down ? Qt.darker(Theme.panelSecondaryBg, 1.2)
                                 : checked ? Theme.panelSecondaryBg
                                 : down ? Theme.panelMuted
                                 : hovered ? Theme.popoverHover
                                 : Theme.panelAccent

    checkable: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    horizontalPadding: Theme.spacingMd
    implicitHeight: toggleHeight
    implicitWidth: Math.max(toggleHeight, implicitContentWidth + leftPadding + rightPadding)

    Accessible.role: Accessible.CheckBox
    Accessible.name: text !== "" ? text : tooltip
    Accessible.checked: checked
    // Reported as a click too, so that the caller's data follows the assistive toggle.
    Accessible.onToggleAction: {
        toggle()
        clicked()
    }

    // Space presses the toggle while the keyboard gave it the focus; after a click it goes to the window.
    Keys.onShortcutOverride: (event) => event.accepted = KeyboardFocus.keepsSpace(control, event)

    background: Rectangle {
        radius: Theme.radiusSm
        color: control._fill
        border.width: Theme.borderWidth
        border.color: control.checked ? Theme.panelSecondaryBorder : Theme.panelBorder
        opacity: control.enabled ? 1 : 0.5

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        FocusRing {
            objectName: "focusRing"
            visible: control.visualFocus
        }
    }

    contentItem: ToggleButtonContent {
        glyph: control.glyph
        glyphSize: control.glyphSize
        text: control.text
        foreground: control._fg
        dimmed: !control.enabled
        checked: control.checked
        availableWidth: control.availableWidth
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
