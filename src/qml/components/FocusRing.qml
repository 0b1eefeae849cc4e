import QtQuick
import Ornik

// The keyboard-focus ring of a control: laid over the background it fills, with its radius. Two
// lines: the outer one contrasts with the surroundings, the inner one with the control's own fill.
Rectangle {
    anchors.fill: parent
    radius: (parent as Rectangle)?.radius ?? 0
    color: "transparent"
    border.width: Theme.borderWidthFocus
    border.color: Theme.focusRing

    Rectangle {
        objectName: "focusRingInner"
        anchors.fill: parent
        anchors.margins: Theme.borderWidthFocus
        radius: Math.max(0, parent.radius - Theme.borderWidthFocus)
        color: "transparent"
        border.width: Theme.borderWidthFocus
        border.color: Theme.focusRingInner
    }
}
