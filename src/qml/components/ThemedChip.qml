import QtQuick
import QtQuick.Controls.Basic
import Ornik

// A selectable pill of one line of text. The owner decides `selected` (a click never changes it);
// `variant` is "primary" (filled with accentColor when selected), "secondary" or "outline".
AbstractButton {
    id: control

    property bool selected: false
    property string variant: "primary"
    property real chipHeight: Theme.controlHeightSm
    property string tooltip: ""
    property color accentColor: Theme.primary

    readonly property bool _outline: variant === "outline"
    readonly property bool _secondary: variant === "secondary"
    // First matching step wins: disabled, selected and pressed, selected, pressed, hovered, rest.
    readonly property color _fill: {
        if (!enabled)
            return _outline ? "transparent" : Theme.panelAccent
        if (selected && down)
            return _outline ? Theme.panelMuted
                 : _secondary ? Qt.darker(Theme.panelSecondaryBg, 1.2) : Qt.darker(accentColor, 1.15)
        if (selected)
            return _outline ? Theme.panelAccent : _secondary ? Theme.panelSecondaryBg : accentColor
        if (down)
            return Theme.panelMuted
        if (hovered)
            return Theme.popoverHover
        return _outline ? "transparent" : Theme.panelAccent
    }
    readonly property color _border: !selected || _outline ? Theme.panelBorder
                                   : _secondary ? Theme.panelSecondaryBorder : accentColor
    readonly property color _fg: !selected || _outline ? Theme.panelForeground
                               : _secondary ? Theme.panelSecondaryForeground : Theme.primaryForeground

    checked: selected
    checkable: false
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    horizontalPadding: Theme.spacingLg
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: chipHeight
    height: chipHeight

    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: selected

    // Space presses the chip while the keyboard gave it the focus; after a click it goes to the window.
    Keys.onShortcutOverride: (event) => event.accepted = KeyboardFocus.keepsSpace(control, event)

    background: Rectangle {
        radius: Theme.radiusSm
        color: control._fill
        border.width: Theme.borderWidth
        border.color: control._border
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

    contentItem: Text {
        text: control.text
        color: control._fg
        opacity: control.enabled ? 1 : 0.6
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        font.weight: control.selected ? Font.Medium : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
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
