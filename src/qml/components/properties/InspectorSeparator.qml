import QtQuick
import Ornik

// The faint line between the sections of an inspector, as wide as its parent.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: Theme.panelBorder
    opacity: 0.5
}
