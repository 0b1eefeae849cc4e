import QtQuick
import Ornik

// The thin rule between groups of the timeline toolbar's controls.
Rectangle {
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    width: Theme.borderWidth
    height: Theme.spacing3xl
    color: Theme.panelBorder
}
