import QtQuick
import Ornik

// The 5 px strip along the keyframe lane's top edge (the lane sits under the tracks) that resizes the
// lane: dragging up grows it, within [minLaneHeight, maxLaneHeight]. Lies above everything else in the lane.
Rectangle {
    id: grip

    // The state of the lane that this grip resizes.
    required property KeyframeGraphState lane
    property real _startHeight: 0
    property real _pressY: 0

    height: 5
    z: 100
    color: area.containsMouse || area.pressed ? Theme.primary : "transparent"
    opacity: 0.6

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.SizeVerCursor
        onPressed: (mouse) => {
            grip._startHeight = grip.lane.laneHeight
            grip._pressY = mapToItem(null, mouse.x, mouse.y).y
        }
        onPositionChanged: (mouse) => {
            if (!pressed)
                return
            const ty = mapToItem(null, mouse.x, mouse.y).y - grip._pressY
            grip.lane.laneHeight = Math.min(grip.lane.maxLaneHeight,
                                            Math.max(grip.lane.minLaneHeight, grip._startHeight - ty))
        }
    }
}
