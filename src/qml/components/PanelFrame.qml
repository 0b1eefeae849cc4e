import QtQuick
import Ornik

// The chrome of the main panels: a bordered, rounded surface that clips its content at its rectangle
// (the rounded corners are no clip shape). Everything nested in a frame lands in `contentItem`, which
// covers the whole frame, border included.
Rectangle {
    default property alias content: contentArea.data
    readonly property alias contentItem: contentArea

    color: Theme.panelBackground
    border.color: Theme.panelBorder
    border.width: Theme.borderWidth
    radius: Theme.radiusSm
    clip: true

    Item {
        id: contentArea
        anchors.fill: parent
    }
}
