import QtQuick
import Ornik

// The column left of the scrolling track area: the corner with the add-track button above the track
// headers, which scroll with the rows.
Item {
    id: column

    // The project's tracks, for the headers, and the same tracks by rows.
    property var tracks: []
    property TimelineTrackModel trackModel: null
    // The rows' vertical scroll offset.
    property real contentY: 0

    Item {
        id: addTrackCorner
        objectName: "addTrackCorner"
        width: Theme.trackLabelsWidth
        height: Theme.timelineRulerHeight + Theme.timelineBookmarkRowHeight

        IconButton {
            id: addTrackButton
            objectName: "addTrackButton"
            anchors.centerIn: parent
            glyph: Theme.icons.plus
            variant: "text"
            // No tip over the menu it opened.
            tooltip: addTrackMenu.visible ? "" : qsTr("Add new track")
            onClicked: addTrackMenu.open()

            NewTrackMenu {
                id: addTrackMenu
                objectName: "addTrackMenu"
                x: Math.max(0, (addTrackButton.width - width) / 2)
                y: addTrackButton.height + 4
            }
        }

        Rectangle {
            objectName: "cornerRightLine"
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.panelBorder
        }

        Rectangle {
            objectName: "cornerBottomLine"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.panelBorder
        }
    }

    TrackHeaderColumn {
        id: trackLabelsArea
        objectName: "trackLabelsArea"
        y: addTrackCorner.height
        width: Theme.trackLabelsWidth
        // Never negative, so that its rows do not spill out at small panel heights.
        height: Math.max(0, parent.height - addTrackCorner.height)
        tracks: column.tracks
        trackModel: column.trackModel
        contentY: column.contentY
    }
}
