import QtQuick
import Ornik

// The switch at the head of a keyframe row: a grey outline while the property has no keys, a ghost of
// `accentColor` while its keys are parked, filled with it while they animate. A click while `animated`
// emits toggled(); the host decides what to switch. No keyboard focus.
Item {
    id: control

    property color accentColor: Theme.primary
    property bool animated: false
    property bool keysEnabled: true
    property string tooltip: ""
    readonly property bool live: animated && keysEnabled

    signal toggled()

    // The accent with its alpha replaced by 0.45.
    readonly property color _ghost: Qt.rgba(accentColor.r, accentColor.g, accentColor.b, 0.45)
    readonly property color _fill: live ? accentColor : "transparent"
    readonly property color _border: !animated ? Theme.mutedForeground : live ? accentColor : _ghost

    implicitWidth: 12
    implicitHeight: 12
    width: 12
    height: 12

    Rectangle {
        objectName: "diamondShape"
        anchors.centerIn: parent
        width: 9
        height: 9
        radius: 2
        rotation: 45
        antialiasing: true
        color: control._fill
        border.width: 1.5
        border.color: control._border

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }

    // Apart from the tap handler: its cursor applies only during a tap, the target must show on hover.
    HoverHandler {
        id: hover
        objectName: "diamondHover"
        cursorShape: control.animated ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    TapHandler {
        objectName: "diamondTap"
        enabled: control.animated
        onTapped: control.toggled()
    }

    ThemedToolTip {
        objectName: "diamondToolTip"
        text: control.tooltip
        visible: control.tooltip !== "" && hover.hovered
    }
}
