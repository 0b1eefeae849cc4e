pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// One end of a clip item: its trim zone with its hover handler, and the trim bar. The zone reacts on
// unselected clips too (a press selects the clip); the bar, with its tooltip, exists only while the
// clip is selected. A trim is one live drag: press opens it, each move trims to the time under the pointer
// (kept at least the item's minDurationSeconds from the other edge), release commits and a cancel
// restores. The bar narrows under the pointer, but the hover handler and zone keep the rest size of
// this item: were they to follow the bar, a pointer near their inner edge would leave them by their
// own narrowing and enter them again by the widening, on every frame. The zone reaches past the body's
// edge only where no other clip lies: at a cut each clip keeps the trim of its own end strip.
Item {
    id: handle

    // The TimelineClipItem the end belongs to, and its body, whose edges the end follows.
    property var clipItem: null
    property var body: null
    property bool leftEnd: true
    property string zoneName: ""
    readonly property alias zone: trimMouse
    readonly property alias hover: trimHover
    // The bar, null while the clip is not selected.
    readonly property Rectangle bar: barPart.item as Rectangle
    readonly property bool active: trimMouse.containsMouse || trimHover.hovered || trimMouse.pressed
    readonly property bool _shown: clipItem !== null && clipItem.showTrimHandles

    // Whether a point of the zone (its own coordinates) belongs to this end: inside the body, or
    // outside it where no other clip of the row lies.
    function _zoneContains(point: point): bool {
        if (point.x < 0 || point.y < 0 || point.x >= trimMouse.width || point.y >= trimMouse.height)
            return false
        const edge = leftEnd ? -trimMouse.x : width - trimMouse.x
        if (leftEnd ? point.x >= edge : point.x <= edge)
            return true
        const item = clipItem
        if (!item || !item.geometry || !item.trackRow)
            return true
        const rowX = trimMouse.mapToItem(item.trackRow, point.x, point.y).x
        const other = item.geometry.clipIndexAtPosition(item.trackIndex, rowX)
        return other < 0 || other === item.clipIndex
    }

    anchors.top: body ? body.top : undefined
    anchors.bottom: body ? body.bottom : undefined
    z: 30
    width: Theme.clipTrimHandleWidth

    HoverHandler {
        id: trimHover
        margin: 10
        cursorShape: Qt.BlankCursor
    }

    LazyItem {
        id: barPart
        deferInBulk: true
        active: handle._shown && (handle.clipItem.partsInView || trimMouse.pressed)
        Rectangle {
            objectName: handle.zoneName + "Bar"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: handle.leftEnd ? parent.left : undefined
            anchors.right: handle.leftEnd ? undefined : parent.right
            // 0 at rest, 1 while the end is active; width and opacity follow it, so that one animation
            // (not one per property) is made for every bar Select all shows.
            property real narrowing: handle.active ? 1 : 0
            width: Theme.clipTrimHandleWidth * (1 - narrowing) + Math.max(2, Theme.clipTrimHandleWidth * 0.35) * narrowing
            color: Theme.primary
            opacity: 0.85 * (1 - narrowing) + narrowing

            Behavior on narrowing {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }

            // Made while the pointer is over the end: Select all makes bars on every clip in view, but no tips.
            LazyItem {
                active: (trimMouse.containsMouse || trimHover.hovered) && !trimMouse.pressed
                ThemedToolTip {
                    objectName: handle.zoneName + "ToolTip"
                    visible: (trimMouse.containsMouse || trimHover.hovered) && !trimMouse.pressed
                    text: handle.leftEnd ? qsTr("Drag to trim the start") : qsTr("Drag to trim the end")
                }
            }
        }
    }

    MouseArea {
        id: trimMouse
        objectName: handle.zoneName
        anchors.fill: parent
        anchors.leftMargin: handle.leftEnd ? -10 : -4
        anchors.rightMargin: handle.leftEnd ? -4 : -10
        anchors.bottomMargin: -6
        anchors.topMargin: handle.clipItem && handle.clipItem.timelineFadeHandles && handle._shown ? 16 : -6
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.BlankCursor
        acceptedButtons: Qt.LeftButton
        containmentMask: QtObject {
            function contains(point: point): bool {
                return handle._zoneContains(point)
            }
        }
        // The clip's end when the press began: a start trim that closes gaps moves the end as it goes.
        property real pressEnd: 0

        onPressed: (mouse) => {
            const item = handle.clipItem
            pressEnd = (item.clipData ? (item.clipData.start || 0) + (item.clipData.duration || 0) : 0)
            if (!item.selected)
                EditorState.selectClip(item.trackIndex, item.clipIndex)
            EditorState.beginPreviewDrag()
            item.holdGesture(true)
        }

        onPositionChanged: (mouse) => {
            if (!pressed || handle.clipItem.gestureStopped)
                return
            const item = handle.clipItem
            const data = item.clipData || {}
            const start = data.start || 0
            const raw = mapToItem(item.trackRow, mouse.x, mouse.y).x / item.geometry.pxPerSecond
            if (handle.leftEnd) {
                const newStart = Math.min(raw, pressEnd - item.minDurationSeconds)
                EditorState.trimClipLeft(item.trackIndex, item.clipIndex, Math.max(0, newStart))
            } else {
                EditorState.trimClipRight(item.trackIndex, item.clipIndex, Math.max(raw, start + item.minDurationSeconds))
            }
        }

        onReleased: (mouse) => {
            const stopped = handle.clipItem.gestureStopped
            handle.clipItem.holdGesture(false)
            if (!stopped)
                EditorState.commitPreviewDrag()
        }
        onCanceled: {
            handle.clipItem.holdGesture(false)
            EditorState.cancelPreviewDrag()
        }
    }
}
