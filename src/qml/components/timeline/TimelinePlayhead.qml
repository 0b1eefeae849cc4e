import QtQuick
import Ornik

// The playhead: a line through the pinned band and every row, under a pointed head at the top of the
// content. Its x follows the controller unless one of its two grabs drags it: the head's grab over the
// band, and a narrow grab along the line, so presses on clips beside the line reach the clips. Lives
// in the scroll view's content item, whose x is content x; the parent sets its height.
Item {
    id: playhead

    property TimelineGeometry geometry: null
    // The head's grab drags it, from the first move to the release.
    readonly property bool headDragging: playheadDragArea.dragging
    readonly property real _bandHeight: Theme.timelineRulerHeight + Theme.timelineBookmarkRowHeight

    width: Theme.playheadLineWidth

    // True from the first pointer move after a press on either grab until
    // its release: the grab owns x.
    readonly property bool dragged: playheadDragArea.dragging || playheadLineDrag.dragging
    // Content x of the press and the head's x then; the head keeps its offset
    // to the pointer.
    property real _pressContentX: 0
    property real _pressHeadX: 0

    function finishSeek() {
        EditorState.playheadSeconds = EditorState.snapTime(playhead.x / playhead.geometry.pxPerSecond)
    }

    function _beginGrab(grab, pointerX) {
        _pressContentX = grab.mapToItem(playhead.parent, pointerX, 0).x
        _pressHeadX = x
    }

    // Moves the head by the pointer's displacement, within 0 and the content's
    // width less the line.
    function _followPointer(grab, pointerX) {
        const pointerContentX = grab.mapToItem(playhead.parent, pointerX, 0).x
        const maxX = (playhead.parent ? playhead.parent.width : 0) - Theme.playheadLineWidth
        x = Math.max(0, Math.min(maxX, _pressHeadX + pointerContentX - _pressContentX))
    }

    // Scrubs the preview with the drag, unsnapped; the release snaps.
    onXChanged: {
        if (dragged)
            EditorState.playheadSeconds = x / playhead.geometry.pxPerSecond
    }

    // RestoreNone: a drag starts from where the head is, not from an older value.
    Binding {
        target: playhead
        property: "x"
        value: EditorState.playheadSeconds * playhead.geometry.pxPerSecond
        when: !playhead.dragged
        restoreMode: Binding.RestoreNone
    }

    Rectangle {
        objectName: "playheadLine"
        y: 0.55 * Theme.timelineRulerHeight
        width: Theme.playheadLineWidth
        height: parent.height - y
        color: Theme.primary
    }

    Item {
        id: playheadHandle
        objectName: "playheadHandle"
        x: -Theme.playheadHandleSize / 2 + Theme.playheadLineWidth / 2
        y: 3
        width: Theme.playheadHandleSize
        height: Theme.playheadHandleSize + 2

        Rectangle {
            objectName: "playheadCap"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            height: parent.height * 0.55
            radius: 2
            color: Theme.primary
        }

        // A triangle pointing down; a Canvas repaints only on size changes.
        Canvas {
            objectName: "playheadTip"
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.4
            width: parent.width
            height: parent.height * 0.6
            onPaint: {
                const context = getContext("2d")
                context.reset()
                context.beginPath()
                context.moveTo(0, 0)
                context.lineTo(width, 0)
                context.lineTo(width * 0.5, height)
                context.closePath()
                context.fillStyle = Theme.primary
                context.fill()
            }
        }
    }

    MouseArea {
        id: playheadDragArea
        objectName: "playheadDragArea"
        x: -(Theme.playheadSeekGrabWidth - Theme.playheadLineWidth) / 2
        y: 0
        width: Theme.playheadSeekGrabWidth
        height: playhead._bandHeight
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.SizeHorCursor
        hoverEnabled: true
        preventStealing: true

        // Drag threshold 0: the first move starts the drag.
        property bool dragging: false
        onPressed: (mouse) => playhead._beginGrab(playheadDragArea, mouse.x)
        onPositionChanged: (mouse) => {
            if (!pressed)
                return
            dragging = true
            playhead._followPointer(playheadDragArea, mouse.x)
        }
        onReleased: {
            playhead.finishSeek()
            dragging = false
        }
        onCanceled: dragging = false
    }

    // Narrow, so presses on clips beside the line reach the clips.
    MouseArea {
        id: playheadLineDrag
        objectName: "playheadLineDrag"
        x: -(7 - Theme.playheadLineWidth) / 2
        y: playhead._bandHeight
        width: 7
        height: playhead.height - playheadDragArea.height
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.SizeHorCursor
        preventStealing: true

        property bool dragging: false
        onPressed: (mouse) => playhead._beginGrab(playheadLineDrag, mouse.x)
        onPositionChanged: (mouse) => {
            dragging = true
            playhead._followPointer(playheadLineDrag, mouse.x)
        }
        onReleased: {
            playhead.finishSeek()
            dragging = false
        }
        onCanceled: dragging = false
    }
}
