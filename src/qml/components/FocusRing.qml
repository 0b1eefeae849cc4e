import QtQuick
import Ornik

// The keyboard-focus ring of a control: laid over the background it fills, with its radius.
Rectangle {
    anchors.fill: parent
    radius: parent ? parent.radius : 0
    color: "transparent"
    border.width: Theme.borderWidthFocus
    border.color: Theme.focusRing
}
