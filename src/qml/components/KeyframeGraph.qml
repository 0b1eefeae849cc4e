pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The keyframe lane under the timeline's tracks: every animated property of the selected clip as a curve
// normalised to its own value range, drawn in step with the tracks below (time t at t × pxPerSecond −
// contentX from the viewport's left edge). 0 high while it has nothing to show.
Item {
    id: graphRoot

    property real pxPerSecond: 50
    property real labelsWidth: Theme.trackLabelsWidth
    property string propertiesTab: ""
    // Horizontal scroll and content width of the track area.
    property real contentX: 0
    property real contentWidth: 800

    // The lane's state, shared with its pieces (laneState below); these members face the lane's users.
    property alias focusedProp: laneState.focusedProp
    property alias laneHeight: laneState.laneHeight
    readonly property alias minLaneHeight: laneState.minLaneHeight
    readonly property alias maxLaneHeight: laneState.maxLaneHeight
    readonly property alias allSeries: laneState.allSeries
    readonly property alias series: laneState.series
    readonly property alias focusedIndex: laneState.focusedIndex
    readonly property alias curveEditing: laneState.curveEditing
    readonly property alias keyCount: laneState.keyCount
    readonly property alias tangentHandles: laneState.tangentHandles
    readonly property alias draggingKey: laneState.draggingKey
    readonly property alias dragProp: laneState.dragProp
    readonly property alias dragIndex: laneState.dragIndex
    readonly property alias dragTangentIndex: laneState.dragTangentIndex
    readonly property alias dragTangentInDx: laneState.dragTangentInDx
    readonly property alias analyzed: laneState.analyzed
    readonly property alias hasGrid: laneState.hasGrid
    readonly property alias bpm: laneState.bpm
    readonly property real clipStart: laneState.clipSeries.clipStart
    readonly property real clipDuration: laneState.clipSeries.clipDuration
    function supportsProperty(id) { return laneState.clipSeries.supportsProperty(id) }
    function valueRangeFor(id, points, base) { return laneState.clipSeries.valueRangeFor(id, points, base) }
    function xForSeconds(seconds) { return laneState.xForSeconds(seconds) }
    function yForValue(value, s) { return laneState.yForValue(value, s) }
    function valueForY(y, s) { return laneState.valueForY(y, s) }

    readonly property bool shown: (propertiesTab === "transform" || propertiesTab === "effects")
                                  && laneState.clipSeries.hasClip && laneState.clipSeries.hasClipMap && allSeries.length > 0
    implicitHeight: shown ? laneHeight : 0
    visible: shown
    clip: true

    KeyframeGraphState {
        id: laneState
        pxPerSecond: graphRoot.pxPerSecond
        contentX: graphRoot.contentX
        viewportWidth: viewport.width
        areaHeight: graph.height
        shown: graphRoot.shown
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
        border.width: 1
        border.color: Theme.panelBorder
    }

    Row {
        anchors.fill: parent

        KeyframeGraphGutter {
            id: gutter
            objectName: "keyframeGutter"
            width: graphRoot.labelsWidth
            height: parent.height
            lane: laneState
        }

        Item {
            id: viewport
            objectName: "keyframeViewport"
            width: Math.max(0, graphRoot.width - graphRoot.labelsWidth)
            height: parent.height
            clip: true

            Item {
                id: content
                objectName: "keyframeContent"
                x: -graphRoot.contentX
                width: Math.max(viewport.width + graphRoot.contentX, graphRoot.contentWidth)
                height: parent.height

                Item {
                    id: graph
                    objectName: "keyframeGraphArea"
                    anchors.fill: parent
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6

                    Rectangle {
                        objectName: "clipSpan"
                        x: laneState.xForSeconds(graphRoot.clipStart)
                        width: Math.max(2, graphRoot.clipDuration * graphRoot.pxPerSecond)
                        height: parent.height
                        color: Theme.panelAccent
                        opacity: 0.55
                        radius: 2
                    }

                    Rectangle {
                        objectName: "centreLine"
                        x: laneState.xForSeconds(graphRoot.clipStart)
                        y: Math.floor(parent.height / 2)
                        width: Math.max(2, graphRoot.clipDuration * graphRoot.pxPerSecond)
                        height: 1
                        color: Theme.panelBorder
                    }

                    KeyframeBeatCanvas {
                        id: beatCanvas
                        objectName: "beatCanvas"
                        x: graphRoot.contentX
                        width: viewport.width
                        height: parent.height
                        lane: laneState
                    }

                    KeyframeCurveCanvas {
                        id: curveCanvas
                        objectName: "curveCanvas"
                        x: graphRoot.contentX
                        width: viewport.width
                        height: parent.height
                        lane: laneState
                    }

                    MouseArea {
                        objectName: "keyframeAddArea"
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        onDoubleClicked: (mouse) => laneState.addKeyAt(mouse.x)
                    }

                    Repeater {
                        objectName: "keyDiamonds"
                        model: laneState.keyHandleRows
                        delegate: KeyframeKeyDiamond {
                            lane: laneState
                            area: graph
                        }
                    }

                    Rectangle {
                        objectName: "keyframePlayhead"
                        x: laneState.xForSeconds(EditorState.playheadSeconds) - width / 2
                        width: Theme.playheadLineWidth
                        height: parent.height
                        color: Theme.primary
                    }

                    Repeater {
                        objectName: "tangentGrips"
                        model: laneState.visibleTangentHandles
                        delegate: KeyframeTangentGrip {
                            lane: laneState
                            area: graph
                        }
                    }
                }
            }
        }
    }

    KeyframeLaneResizeGrip {
        objectName: "laneResizeGrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        lane: laneState
    }
}
