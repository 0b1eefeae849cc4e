import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The text button in four variants: "primary", "secondary" (default), "ghost" and "destructive", with
// an optional glyph before its label. A disabled button keeps its variant's hue and is dimmed.
Button {
    id: control

    property string variant: "secondary"
    // Icon file name drawn before the label; empty reserves no space.
    property string glyph: ""
    property real glyphSize: Theme.iconSizeMd
    property string tooltip: ""

    readonly property color _fg: variant === "primary" ? Theme.primaryForeground
                               : variant === "destructive" ? Theme.destructive
                               : Theme.panelForeground
    readonly property bool _drawBorder: variant === "secondary" || variant === "ghost" || variant === "destructive"
    // Disabled beats pressed beats hovered beats rest.
    readonly property color _bg: {
        const primary = variant === "primary"
        const clear = variant === "ghost" || variant === "destructive"
        if (!enabled)
            return primary ? Qt.darker(Theme.primary, 1.5) : clear ? "transparent" : Theme.panelAccent
        if (down)
            return primary ? Qt.darker(Theme.primary, 1.12) : Theme.panelMuted
        if (hovered)
            return primary ? Qt.lighter(Theme.primary, 1.08) : Theme.popoverHover
        return primary ? Theme.primary : clear ? "transparent" : Theme.panelAccent
    }

    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeSm)
    font.weight: variant === "primary" ? Font.Medium : Font.Normal
    leftPadding: glyph !== "" ? Theme.spacingXl : Theme.spacing2xl - Theme.spacingXs
    rightPadding: Theme.spacing2xl - Theme.spacingXs
    topPadding: Theme.spacingMd + 1
    bottomPadding: Theme.spacingMd + 1
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: text !== "" ? text : tooltip

    // Space presses the button while the keyboard gave it the focus; after a click it goes to the window.
    Keys.onShortcutOverride: (event) => event.accepted = KeyboardFocus.keepsSpace(control, event)

    contentItem: ButtonContent {
        glyph: control.glyph
        glyphSize: control.glyphSize
        text: control.text
        font: control.font
        foreground: control._fg
        dimmed: !control.enabled
    }

    background: Rectangle {
        implicitHeight: Theme.controlHeight
        radius: Theme.radiusSm
        color: control._bg
        border.width: control._drawBorder ? Theme.borderWidth : 0
        border.color: Theme.panelBorder
        opacity: control.enabled ? 1 : 0.6

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        FocusRing {
            objectName: "focusRing"
            visible: control.visualFocus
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
