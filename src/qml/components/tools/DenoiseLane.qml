import QtQuick
import Ornik

// One take of the noise-removal audition: its label, and a box with its waveform (a placeholder while it
// has no file), the player's playhead while this is the take being played, and a click that picks it.
Column {
    id: lane

    required property string label
    required property string path
    required property bool clean
    // Whether this take is the one the player plays, and whether there is a pair of takes at all.
    property bool auditioned: false
    property bool hasPreview: false
    // The player's position and duration (ms) and whether it is stopped, for the playhead.
    property real playerPosition: 0
    property real playerDuration: 0
    property bool playerStopped: true
    readonly property alias peaks: takeWaveform.peaks

    signal picked(bool clean)

    spacing: Theme.spacingSm

    Row {
        spacing: Theme.spacingMd

        ThemedLabel {
            objectName: "laneLabel"
            text: lane.label
            tone: lane.auditioned ? "default" : "muted"
        }

        ThemedLabel {
            objectName: "playingMarker"
            text: qsTr("· playing")
            tone: "muted"
            size: "sm"
            visible: lane.auditioned && lane.hasPreview
        }
    }

    Rectangle {
        id: box

        objectName: "laneBox"
        width: lane.width
        height: 80
        radius: Theme.radiusMd
        color: Theme.panelBackground
        border.width: Theme.borderWidth
        border.color: lane.auditioned ? Theme.panelSecondaryForeground : Theme.panelBorder

        SkeletonBox {
            objectName: "placeholder"
            anchors.fill: parent
            anchors.margins: Theme.spacingSm
            visible: lane.path === ""
        }

        FileWaveformPlot {
            id: takeWaveform
            objectName: "waveform"
            anchors.fill: parent
            anchors.margins: Theme.spacingSm
            visible: lane.path !== ""
            path: lane.path
        }

        Rectangle {
            objectName: "playhead"
            width: 1
            height: box.height
            color: Theme.panelSecondaryForeground
            visible: lane.auditioned && lane.playerDuration > 0 && !lane.playerStopped
            x: lane.playerDuration > 0 ? lane.playerPosition / lane.playerDuration * box.width : 0
        }

        MouseArea {
            objectName: "laneClickArea"
            anchors.fill: parent
            enabled: lane.hasPreview
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: lane.picked(lane.clean)
        }
    }
}
