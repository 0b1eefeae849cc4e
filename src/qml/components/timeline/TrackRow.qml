import QtQuick
import Ornik

// One track of the timeline: its band, its clip items, the landing outline of a drag, the new-track
// marker on the first row, and, on video and shape rows, a transition region per clip over everything
// else. Items exist for the clips of the track's clip model, which holds those near the visible part
// of the time axis and wider on screen than narrowClipWidth; the strip over the items draws all
// others, and a press on one there gives that clip an item which takes the press (selection, drag,
// context menu). The geometry, drag state and column of rows are set by the row's owner; the clip
// items and regions read them, with the track's index, type and waveform switch, from the row as
// their parent.
TrackRowBase {
    id: row

    required property int index
    trackIndex: index

    // The track's clips by rows; the same object while the track exists.
    // Read by the bindings below that must follow the track list: a bare read of a property in a
    // binding makes no dependency once the binding is compiled ahead of time.
    readonly property int _trackCount: geometry ? geometry.trackModel.count : 0
    readonly property int _revision: geometry ? geometry.trackModel.revision : 0
    readonly property var clipModel: geometry && _trackCount > trackIndex ? geometry.trackModel.clipModel(trackIndex) : null
    readonly property int clipCount: clipModel ? clipModel.clipCount : 0
    trackType: geometry ? (geometry.trackTypes[trackIndex] || "") : ""
    showWaveform: {
        if (!geometry || _revision < 0)
            return false
        return geometry.trackModel.trackAt(trackIndex).showWaveform === true
    }
    readonly property bool hovered: trackHover.hovered
    // Clips narrower than this on screen (px) are drawn by the strip, not by clip items: too narrow
    // for anything but their colour.
    readonly property real narrowClipWidth: 20
    readonly property real _pxPerSecond: geometry && geometry.pxPerSecond > 0 ? geometry.pxPerSecond : Theme.pixelsPerSecondBase
    // The same value from every row.
    Binding {
        target: row.geometry ? row.geometry.trackModel : null
        property: "rowMinDuration"
        value: row.narrowClipWidth / row._pxPerSecond
        when: row.geometry !== null
    }

    // The clip item showing `clipIndex`, null when none.
    function clipItemOf(clipIndex) {
        for (let i = 0; i < clipRepeater.count; ++i) {
            const item = clipRepeater.itemAt(i) as TimelineClipItem
            if (item && item.clipIndex === clipIndex)
                return item
        }
        return null
    }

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

    // Over the clip items, as later clips lie over the wider ones before them; takes only presses on
    // its own clips.
    ClipStrip {
        id: clipStrip
        objectName: "clipStrip"
        anchors.fill: parent
        z: 1
        spans: row.clipModel ? row.clipModel.stripSpans : []
        pxPerSecond: row._pxPerSecond
        inset: Theme.clipSelectionRingWidth
        color: row.geometry ? row.geometry.clipColor(row.trackType === "shape" ? "graphic" : row.trackType)
                            : Theme.clipVideoPlaceholder
        selectedClips: row.clipModel ? row.clipModel.selectedClips : []
        selectionColor: Theme.primary
        highlightedClip: row.dragState !== null && row.dragState.effectDropTrackIndex === row.trackIndex
                         ? row.dragState.effectDropClipIndex : -1
        highlightColor: Theme.clipEffect

        onClipPressed: (clipIndex) => {
            row.clipModel.keptClip = clipIndex
            const item = row.clipItemOf(clipIndex)
            if (item)
                handPressTo(item.pressArea)
        }
    }

    Repeater {
        id: clipRepeater
        objectName: "clipRepeater"
        model: row.clipModel
        delegate: TimelineClipItem {}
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

    // Only video and shape clips take transitions.
    Repeater {
        id: regionRepeater
        objectName: "regionRepeater"
        model: row.trackType === "video" || row.trackType === "shape" ? row.clipModel : null
        delegate: TransitionRegion {}
    }
}
