import QtQuick
import Ornik

// One track of the timeline: its band, its clip items, the landing outline of a drag, the new-track
// marker on the first row, and a transition region per clip over everything else. Items exist for
// the clips of the track's clip model, which holds those near the visible part of the time axis.
Rectangle {
    id: row

    // The TimelinePanel: tracks, geometry, time scale and the landing-preview state.
    property var panel: null
    // The column of track rows, handed on to the clip items.
    property var timelineColumn: null
    required property int index
    readonly property int trackIndex: index

    // The track's clips by rows; the same object while the track exists.
    readonly property var clipModel: {
        if (!panel)
            return null
        panel.trackModel.count
        return panel.trackModel.clipModel(trackIndex)
    }
    readonly property int clipCount: clipModel ? clipModel.clipCount : 0
    readonly property string trackType: panel ? (panel._trackTypes[trackIndex] || "") : ""
    readonly property bool showWaveform: {
        if (!panel)
            return false
        panel.trackModel.revision
        return panel.trackModel.trackAt(trackIndex).showWaveform === true
    }
    readonly property bool hovered: trackHover.hovered

    height: panel ? panel.trackHeight(trackIndex) : Theme.trackHeightVideo
    color: Qt.rgba(Theme.panelAccent.r, Theme.panelAccent.g, Theme.panelAccent.b, hovered ? 0.5 : 0.22)

    Behavior on color {
        ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }

    HoverHandler {
        id: trackHover
        objectName: "trackHover"
    }

    // Under the clip items, which take no drops.
    TrackRowDropArea {
        id: rowDrop
        objectName: "rowDrop"
        anchors.fill: parent
        panel: row.panel
        trackIndex: row.trackIndex
        rowTop: row.y
    }

    Repeater {
        id: clipRepeater
        objectName: "clipRepeater"
        model: row.clipModel
        delegate: TimelineClipItem {
            panel: row.panel
            timelineColumn: row.timelineColumn
            trackIndex: row.trackIndex
            trackType: row.trackType
            showWaveform: row.showWaveform
        }
    }

    Rectangle {
        id: landingOutline
        objectName: "landingOutline"
        visible: row.panel !== null && row.panel.dropTrackIndex === row.trackIndex
        x: row.panel ? row.panel.dropStartSeconds * row.panel.pxPerSecond : 0
        width: row.panel ? row.panel.dropDurationSeconds * row.panel.pxPerSecond : 0
        height: row.height
        z: 5
        radius: Theme.radiusSm
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
        border.width: 2
        border.color: Theme.primary
    }

    Rectangle {
        id: newTrackMarker
        objectName: "newTrackMarker"
        visible: row.trackIndex === 0 && row.panel !== null && row.panel.dropCreatesNewTrack
        width: row.width
        height: 3
        z: 6
        color: Theme.primary
    }

    Repeater {
        id: regionRepeater
        objectName: "regionRepeater"
        model: row.clipModel
        delegate: TransitionRegion {
            panel: row.panel
            trackIndex: row.trackIndex
            trackType: row.trackType
        }
    }
}
