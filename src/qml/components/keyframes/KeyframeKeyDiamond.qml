import QtQuick
import Ornik

// One key of a drawn series: a 10 px diamond in the series colour. A tap focuses the series; a press
// moved past the drag threshold moves the key in time and value as one preview drag "Move keyframe".
Item {
    id: diamond

    // The key's row of the lane's handle rows.
    required property int seriesIndex
    required property string prop
    required property string color
    required property real seconds
    required property real value
    // The row as one map.
    readonly property var modelData: ({ seriesIndex: seriesIndex, prop: prop, color: color, seconds: seconds,
                                        value: value })
    // The key's handle as the lane's drag functions take it, found when a drag begins.
    property var _dragHandle: null
    // The state of the lane that owns this diamond, and the graph area whose coordinates it is placed in.
    required property KeyframeGraphState lane
    required property Item area

    property real dragDx: 0
    property real dragDy: 0
    // The timeline time at which the key was last put; the next move addresses it.
    property real editSeconds: seconds
    property bool _dragging: false
    property point _press: Qt.point(0, 0)

    // A drag still open when this handle goes away is committed, never left open.
    Component.onDestruction: {
        if (diamond._dragging && diamond.lane)
            diamond.lane.endKeyDrag()
    }

    readonly property var _series: lane ? lane.series[seriesIndex] : null
    readonly property bool _dimmed: !!lane && lane.curveEditing && !lane.isFocused(seriesIndex)

    width: 14
    height: 14
    x: (lane ? lane.xForSeconds(seconds) : 0) + dragDx - width / 2
    y: (_series ? lane.yForValue(value, _series) : 0) + dragDy - height / 2
    opacity: _dimmed ? 0.4 : 1

    Rectangle {
        anchors.centerIn: parent
        width: 10
        height: 10
        rotation: 45
        radius: 1
        color: diamond.color
        border.width: 1
        border.color: "#ffffff"
        antialiasing: true
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        preventStealing: true

        function pointerInArea(mouse) { return mapToItem(diamond.area, mouse.x, mouse.y) }

        onPressed: (mouse) => {
            diamond._press = pointerInArea(mouse)
            diamond.lane.focusedProp = diamond.prop
        }
        onPositionChanged: (mouse) => {
            const at = pointerInArea(mouse)
            const tx = at.x - diamond._press.x
            const ty = at.y - diamond._press.y
            if (!diamond._dragging) {
                if (Math.max(Math.abs(tx), Math.abs(ty)) < Qt.styleHints.startDragDistance)
                    return
                diamond.editSeconds = diamond.seconds
                diamond._dragging = true
                diamond._dragHandle = diamond.lane.keyHandleAt(diamond.seriesIndex, diamond.seconds)
                diamond.lane.beginKeyDrag(diamond._dragHandle)
            }
            const placed = diamond.lane.moveKey(diamond._dragHandle, diamond.editSeconds, tx, ty)
            diamond.editSeconds = placed[0]
            diamond.dragDx = diamond.lane.xForSeconds(placed[0]) - diamond.lane.xForSeconds(diamond.seconds)
            const s = diamond.lane.frozenSeries[diamond.seriesIndex]
            diamond.dragDy = diamond.lane.yForValue(placed[1], s) - diamond.lane.yForValue(diamond.value, s)
        }
        onReleased: finish()
        onCanceled: finish()

        function finish() {
            if (!diamond._dragging)
                return
            diamond._dragging = false
            diamond.dragDx = 0
            diamond.dragDy = 0
            diamond.lane.endKeyDrag()
        }
    }
}
