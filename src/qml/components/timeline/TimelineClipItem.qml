import QtQuick
import Ornik

// One clip on its track row: placement from the clip map, the body in the track type's colour and the
// ride-along offset of a move drag. Name band, filmstrip, waveform, fades and pointer handling are not
// drawn yet.
Item {
    id: clipItem

    // The TimelinePanel: tracks, time scale, drop and follow state.
    property var panel: null
    // The row the item sits in.
    readonly property var trackRow: parent
    // The column of track rows, the coordinate space of track lookups during a drag.
    property var timelineColumn: null
    required property int index
    property int trackIndex: -1
    property int clipIndex: index

    readonly property var _track: panel && panel.tracks ? panel.tracks[trackIndex] : undefined
    readonly property var clipData: _track && _track.clips ? _track.clips[clipIndex] : undefined
    readonly property string trackType: _track ? (_track.type || "") : ""
    readonly property bool selected: {
        EditorState.selection
        return EditorState.selectionContains(trackIndex, clipIndex)
    }
    readonly property bool effectDropTarget: panel !== null && panel.effectDropTrackIndex === trackIndex
                                             && panel.effectDropClipIndex === clipIndex
    readonly property bool moveFollowFollower: panel !== null && panel.moveFollowActive && selected
                                               && !(panel.moveLeaderTrack === trackIndex
                                                    && panel.moveLeaderClip === clipIndex)
    readonly property real followOffsetX: moveFollowFollower ? panel.moveFollowDeltaX : 0

    readonly property real _ring: Theme.clipSelectionRingWidth
    readonly property real _pxPerSecond: panel ? panel.pxPerSecond : Theme.pixelsPerSecondBase

    x: (clipData ? clipData.start : 0) * _pxPerSecond + _ring + followOffsetX
    y: _ring
    width: Math.max(Theme.clipMinWidth, (clipData ? clipData.duration : 0) * _pxPerSecond - 2 * _ring)
    height: Math.max(0, (trackRow ? trackRow.height : 0) - 2 * _ring)

    Rectangle {
        id: clipBackground
        objectName: "clipBackground"
        anchors.fill: parent
        radius: Theme.radiusSm
        color: clipItem.panel ? clipItem.panel.clipColor(clipItem.trackType === "shape" ? "graphic" : clipItem.trackType)
                              : Theme.clipVideoPlaceholder
        border.width: clipItem.effectDropTarget ? Theme.borderWidthFocus : (clipItem.selected ? Theme.clipSelectionRingWidth : 0)
        border.color: clipItem.effectDropTarget ? Theme.clipEffect : Theme.primary
    }
}
