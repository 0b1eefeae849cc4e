import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ornik

// The handle of the panel split views: `Theme.spacingMd` thick across the split direction, spanning
// the split along it, with a three-dot grip that fades out as the handle takes its hover colour.
Rectangle {
    id: handle

    // The split view that shows the handle; its orientation sets the handle's direction.
    required property SplitView split
    readonly property bool _vertical: split.orientation === Qt.Vertical
    readonly property bool _engaged: T.SplitHandle.hovered || T.SplitHandle.pressed

    implicitWidth: _vertical ? split.width : Theme.spacingMd
    implicitHeight: _vertical ? Theme.spacingMd : split.height
    color: T.SplitHandle.pressed ? Theme.primary : T.SplitHandle.hovered ? Theme.panelBorder : "transparent"

    Behavior on color {
        ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }

    Grid {
        objectName: "grip"
        anchors.centerIn: parent
        rows: handle._vertical ? 1 : 3
        columns: handle._vertical ? 3 : 1
        spacing: Theme.spacingSm
        opacity: handle._engaged ? 0 : 1

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        Repeater {
            model: 3
            delegate: Rectangle {
                width: 2
                height: 2
                radius: 1
                color: Theme.panelBorder
            }
        }
    }

    // Sets the cursor only; the split view does the dragging.
    MouseArea {
        objectName: "cursorArea"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: handle._vertical ? Qt.SplitVCursor : Qt.SplitHCursor
    }
}
