import QtQuick
import Ornik

// One prompt point of the cut-out session on the stage: a 14 px disc centred on the point, green for
// an include point and red for an exclude point. A left click asks for its removal; other buttons pass
// through to the stage beneath.
Rectangle {
    id: marker

    required property int index
    required property var modelData
    // The frame's place on the stage.
    property real fitX: 0
    property real fitY: 0
    property real fitW: 0
    property real fitH: 0
    property bool interactive: true

    signal removeRequested(int index)

    x: fitX + modelData.x * fitW - 7
    y: fitY + modelData.y * fitH - 7
    width: 14
    height: 14
    radius: 7
    color: modelData.include ? Theme.constructive : Theme.destructive
    border.width: 2
    border.color: Theme.primaryForeground

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        enabled: marker.interactive
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: marker.removeRequested(marker.index)
    }
}
