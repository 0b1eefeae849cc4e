import QtQuick
import Ornik

// A slim determinate bar: the fraction `value`, drawn clamped to 0 .. 1. Every change of the fill's
// width eases, a resize of the bar included. The caller gives it a width.
Item {
    id: root

    property real value: 0
    property real barHeight: Theme.spacingMd

    implicitHeight: barHeight
    height: barHeight

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: Theme.panelMuted

        Rectangle {
            objectName: "fill"
            width: track.width * Math.max(0, Math.min(1, root.value))
            height: track.height
            radius: track.radius
            color: Theme.primary

            Behavior on width {
                NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
            }
        }
    }
}
