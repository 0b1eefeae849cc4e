import QtQuick
import Ornik

// One track of the timeline: its band, its clip items, the landing outline of a drag, the new-track
// marker on the first row, and a transition region per clip over everything else. Items exist for
// the clips of the track's clip model, which holds those near the visible part of the time axis.
Rectangle {
    id: row

    // The timeline's geometry and the drags' shared state: rows, clip items and the landing outline.
    property TimelineGeometry geometry: null
    property TimelineDragState dragState: null
    // The column of track rows, handed on to the clip items.
    property Item timelineColumn: null
    required property int index
    readonly property int trackIndex: index

    // The track's clips by rows; the same object while the track exists.
    // Read by the bindings below that must follow the track list: a bare read of a property in a
    // binding makes no dependency once the binding is compiled ahead of time.
    readonly property int _trackCount: geometry ? geometry.trackModel.count : 0
    readonly property int _revision: geometry ? geometry.trackModel.revision : 0
    readonly property var clipModel: geometry && _trackCount > trackIndex ? geometry.trackModel.clipModel(trackIndex) : null
    readonly property int clipCount: clipModel ? clipModel.clipCount : 0
    readonly property string trackType: geometry ? (geometry.trackTypes[trackIndex] || "") : ""
    readonly property bool showWaveform: {
        if (!geometry || _revision < 0)
            return false
        return geometry.trackModel.trackAt(trackIndex).showWaveform === true
    }
    readonly property bool hovered: trackHover.hovered

    height: geometry ? geometry.trackHeight(trackIndex) : Theme.trackHeightVideo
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
        geometry: row.geometry
        dragState: row.dragState
        trackIndex: row.trackIndex
        rowTop: row.y
    }

    Repeater {
        id: clipRepeater
        objectName: "clipRepeater"
        model: row.clipModel
        delegate: TimelineClipItem {
            geometry: row.geometry
            dragState: row.dragState
            timelineColumn: row.timelineColumn
            trackIndex: row.trackIndex
            trackType: row.trackType
            showWaveform: row.showWaveform
        }
    }

    Rectangle {
        id: landingOutline
        objectName: "landingOutline"
        visible: row.dragState !== null && row.dragState.dropTrackIndex === row.trackIndex
        x: row.dragState ? row.dragState.dropStartSeconds * row.geometry.pxPerSecond : 0
        width: row.dragState ? row.dragState.dropDurationSeconds * row.geometry.pxPerSecond : 0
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
        visible: row.trackIndex === 0 && row.dragState !== null && row.dragState.dropCreatesNewTrack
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
            geometry: row.geometry
            trackIndex: row.trackIndex
            trackType: row.trackType
        }
    }
}
