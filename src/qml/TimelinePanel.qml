import QtQuick
import Ornik

// The timeline panel: the toolbar over the label column beside the scrolling track area, and under
// them the keyframe and subtitle lanes. The lanes come and go with the selection; below the tracks they
// take their height from the bottom of the track area, so the rows never move under the pointer. It owns the tracks' model, limited to the clips near the visible time range,
// the time scale and geometry the pieces share (geometry), the drags' shared state (dragState) and
// the current tool; the pieces draw and edit through those.
PanelFrame {
    id: root

    // Horizontal zoom; its writers keep it within [minZoom, maxZoom].
    property alias zoom: geometryObject.zoom
    // Id of the inspector tab open in the properties panel; handed on to the keyframe lane.
    property string propertiesTab: ""
    // The exclusive tool mode: "" selects, "split", "trimStart" and "trimEnd" cut.
    property string timelineTool: ""

    readonly property TimelineGeometry geometry: geometryObject
    readonly property TimelineDragState dragState: dragStateObject
    // The marquee's state: active, additive, origin, current point and the box.
    readonly property TimelineMarqueeArea marquee: flick.marqueeLayer

    // Where the pointer rests over the cut overlay: the snapped time (-1 when not hovering), the
    // track under it (-1 over gaps) and the clip of that track under it (-1 when none).
    readonly property real cutHoverSeconds: flick.cutLayer.cutHoverSeconds
    readonly property int cutHoverTrack: flick.cutLayer.cutHoverTrack
    readonly property int cutHoverClip: flick.cutLayer.cutHoverClip

    readonly property real minZoom: geometryObject.minZoom
    readonly property real maxZoom: geometryObject.maxZoom
    readonly property real pxPerSecond: geometryObject.pxPerSecond
    // The visible window of the time axis, in content x.
    readonly property real timelineViewX: flick.contentX
    readonly property real timelineViewW: flick.width
    readonly property real tickStepSeconds: geometryObject.tickStepSeconds

    readonly property var tracks: EditorState.tracks
    // The same tracks by rows: rows, clip items and lookups read them here, never by indexing `tracks`.
    readonly property TimelineTrackModel trackModel: trackModelObject
    readonly property real playheadSeconds: EditorState.playheadSeconds
    readonly property int selectedTrack: EditorState.selectedTrack
    readonly property int selectedClip: EditorState.selectedClip

    // The clips that have items: those within half a view width of the visible part of the time axis,
    // the window moving in steps of a quarter view (widened by a move's offset, so that followers stay
    // drawn). A step never uncovers clips without items, and each item costs its making (and its place
    // in every frame once on screen; off screen it hides), so the margin is kept small. Content x.
    readonly property real _windowStep: Math.max(64, flick.width / 4)
    readonly property real _windowMargin: 0.5 * Math.max(200, flick.width)
    readonly property real _windowSlack: dragStateObject.moveFollowActive ? Math.abs(dragStateObject.moveFollowDeltaX) : 0
    // Both ends in one value (x start, y end, seconds), so that a scroll changes the clip models once.
    // The window keeps one width, a step more than the view and its margins need wherever its left end
    // falls on the grid: a scroll step then gives the rows that leave to as many clips that come, and
    // at the start of the time axis the window reaches as far as anywhere, so that the first steps of
    // a scroll find their items made.
    readonly property point _clipWindow: {
        const width = (Math.ceil((flick.width + 2 * (_windowMargin + _windowSlack)) / _windowStep) + 1) * _windowStep
        const left = Math.max(0, Math.floor((flick.contentX - _windowMargin - _windowSlack) / _windowStep) * _windowStep)
        return Qt.point(left / pxPerSecond, (left + width) / pxPerSecond)
    }
    readonly property real clipWindowStart: _clipWindow.x
    readonly property real clipWindowEnd: _clipWindow.y

    TimelineTrackModel {
        id: trackModelObject
        // Straight from the controller: through `tracks` the list would become script values first.
        tracks: EditorState.tracks
        selection: EditorState.selection
        clipWindow: root._clipWindow
        viewWindow: Qt.point(flick.contentX / root.pxPerSecond, (flick.contentX + flick.width) / root.pxPerSecond)
        pinnedTrack: dragStateObject.moveFollowActive ? dragStateObject.moveLeaderTrack : -1
        pinnedClip: dragStateObject.moveFollowActive ? dragStateObject.moveLeaderClip : -1
    }

    TimelineGeometry {
        id: geometryObject
        trackModel: trackModelObject
        viewX: flick.contentX
        viewW: flick.width
    }

    TimelineDragState {
        id: dragStateObject
        geometry: geometryObject
        hostItem: root
    }

    TimelineNavigation {
        id: navigation
        geometry: geometryObject
        view: flick
        onToolRequested: (tool) => root.timelineTool = tool
    }

    Column {
        anchors.fill: parent

        TimelineToolbar {
            id: toolbar
            objectName: "toolbar"
            width: parent.width
            geometry: geometryObject
            tool: root.timelineTool
            onToolRequested: (tool) => root.timelineTool = tool
        }

        Column {
            id: body
            width: parent.width
            height: parent.height - toolbar.height

            Row {
                id: trackArea
                width: parent.width
                height: body.height - keyframesBar.height - subtitleLane.height

                TimelineLabelColumn {
                    id: labelColumn
                    objectName: "labelColumn"
                    width: Theme.trackLabelsWidth
                    height: parent.height
                    tracks: root.tracks
                    trackModel: trackModelObject
                    contentY: flick.contentY
                }

                TimelineScrollView {
                    id: flick
                    objectName: "flick"
                    width: parent.width - Theme.trackLabelsWidth
                    height: parent.height
                    geometry: geometryObject
                    dragState: dragStateObject
                    navigation: navigation
                    tool: root.timelineTool
                }
            }

            KeyframeGraph {
                id: keyframesBar
                objectName: "keyframesBar"
                width: parent.width
                pxPerSecond: root.pxPerSecond
                labelsWidth: Theme.trackLabelsWidth
                propertiesTab: root.propertiesTab
                contentX: flick.contentX
                contentWidth: flick.contentWidth
            }

            SubtitleCueLane {
                id: subtitleLane
                objectName: "subtitleLane"
                width: parent.width
                pxPerSecond: root.pxPerSecond
                labelsWidth: Theme.trackLabelsWidth
                contentX: flick.contentX
                contentWidth: flick.contentWidth
            }
        }
    }
}
