import QtQuick
import Ornik

// One Bézier handle of the focused series: a leader line from its key and an 8 px grip at the stored
// reach (0.12 s into the segment while unset). Dragging it is one preview drag "Edit keyframe curve".
Item {
    id: grip

    required property var modelData
    // The state of the lane that owns this grip, and the graph area whose coordinates it is placed in.
    required property KeyframeGraphState lane
    required property Item area

    property real dragDx: 0
    property real dragDy: 0
    property bool _dragging: false
    property point _press: Qt.point(0, 0)
    property point _startCentre: Qt.point(0, 0)

    // A drag still open when this handle goes away is committed, never left open.
    Component.onDestruction: {
        if (grip._dragging && grip.lane)
            grip.lane.endTangentDrag()
    }

    readonly property var _series: lane && lane.focusedIndex >= 0 ? lane.series[lane.focusedIndex] : null
    readonly property var _point: modelData.point
    readonly property real keyX: lane ? lane.xForSeconds(Number(_point.seconds)) : 0
    readonly property real keyY: _series ? lane.yForValue(Number(_point.value), _series) : 0
    readonly property real baseX: lane ? lane.xForSeconds(Number(_point.seconds) + lane.handleSeconds(_point, modelData.outgoing)) : 0
    readonly property real baseY: _series ? lane.yForValue(lane.handleValue(_point, modelData.outgoing), _series) : 0
    readonly property real centreX: baseX + dragDx
    readonly property real centreY: baseY + dragDy

    x: 0
    y: 0
    width: 0
    height: 0

    Rectangle {
        objectName: "gripLeader"
        readonly property real length: Math.hypot(grip.centreX - grip.keyX, grip.centreY - grip.keyY)
        x: grip.keyX
        y: grip.keyY - 0.5
        width: length
        height: 1
        color: grip.modelData.color
        opacity: 0.55
        antialiasing: true
        transformOrigin: Item.Left
        rotation: Math.atan2(grip.centreY - grip.keyY, grip.centreX - grip.keyX) * 180 / Math.PI
    }

    Rectangle {
        objectName: "gripKnob"
        x: grip.centreX - 4
        y: grip.centreY - 4
        width: 8
        height: 8
        radius: 4
        color: Theme.panelBackground
        border.width: 1.5
        border.color: grip.modelData.color
        antialiasing: true

        MouseArea {
            anchors.fill: parent
            anchors.margins: -2
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.PointingHandCursor
            preventStealing: true

            function pointerInArea(mouse) { return mapToItem(grip.area, mouse.x, mouse.y) }

            onPressed: (mouse) => {
                grip._press = pointerInArea(mouse)
                grip._startCentre = Qt.point(grip.baseX, grip.baseY)
            }
            onPositionChanged: (mouse) => {
                const at = pointerInArea(mouse)
                const tx = at.x - grip._press.x
                const ty = at.y - grip._press.y
                if (!grip._dragging) {
                    if (Math.max(Math.abs(tx), Math.abs(ty)) < Qt.styleHints.startDragDistance)
                        return
                    grip._dragging = true
                    grip.lane.beginTangentDrag(grip.modelData)
                }
                grip.lane.moveTangent(grip.modelData, grip._startCentre.x, grip._startCentre.y, tx, ty)
                grip.dragDx = tx
                grip.dragDy = ty
            }
            onReleased: finish()
            onCanceled: finish()

            function finish() {
                if (!grip._dragging)
                    return
                grip._dragging = false
                grip.dragDx = 0
                grip.dragDy = 0
                grip.lane.endTangentDrag()
            }
        }
    }
}
