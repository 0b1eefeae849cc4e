pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// The fade-in or fade-out dot of a selected clip item. At rest its centre marks where the fade-in
// ends or the fade-out begins, kept inside the item; a drag is one live "Adjust fade" edit whose
// steps set the fade from the pointer's x in the item, and the dot follows the pointer meanwhile.
Rectangle {
    id: dot

    // The TimelineClipItem the dot belongs to.
    property var owner: null
    property bool fadeIn: true
    property string zoneName: ""
    readonly property alias zone: fadeMouse

    // A hidden dot follows no zoom.
    readonly property real _pxPerSecond: visible && owner ? owner._pxPerSecond : Theme.pixelsPerSecondBase
    readonly property real _fadeSeconds: {
        const data = owner ? owner.clipData : undefined
        if (!data)
            return 0
        return (fadeIn ? data.fadeIn : data.fadeOut) || 0
    }

    width: 13
    height: 13
    radius: 6.5
    y: 2
    z: 40
    color: Theme.primary
    border.width: 2
    border.color: Theme.onMedia
    visible: owner !== null && owner.timelineFadeHandles && owner.selected && owner.width > 26

    // Where the model puts the dot; while the dot is pressed it stays where the pointer holds it, until
    // Escape stops the drag.
    readonly property real _restX: {
        // A hidden dot follows nothing, so a zoom does not move every clip's dots.
        if (!visible)
            return 0
        const w = owner ? owner.width : 0
        const centre = fadeIn ? _fadeSeconds * _pxPerSecond : w - _fadeSeconds * _pxPerSecond
        return Math.max(0, Math.min(w - 13, centre - 6.5))
    }
    property real _dragX: 0
    x: fadeMouse.pressed && !(owner !== null && owner.gestureStopped) ? _dragX : _restX

    MouseArea {
        id: fadeMouse
        objectName: dot.zoneName
        anchors.fill: parent
        anchors.margins: -6
        z: 1
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.SizeHorCursor
        acceptedButtons: Qt.LeftButton

        HoverHandler {
            cursorShape: Qt.SizeHorCursor
        }

        onPressed: (mouse) => {
            mouse.accepted = true
            dot._dragX = dot._restX
            EditorState.beginPreviewDrag("Adjust fade")
            dot.owner.holdGesture(true)
        }

        onPositionChanged: (mouse) => {
            if (!pressed || dot.owner.gestureStopped)
                return
            const item = dot.owner
            const data = item.clipData || {}
            const px = Math.max(0, Math.min(item.width, mapToItem(item, mouse.x, mouse.y).x))
            if (dot.fadeIn) {
                dot._dragX = Math.min(item.width - 13, px - 6.5)
                EditorState.previewSetClipFade(item.trackIndex, item.clipIndex, px / dot._pxPerSecond, data.fadeOut || 0)
            } else {
                dot._dragX = Math.max(0, px - 6.5)
                EditorState.previewSetClipFade(item.trackIndex, item.clipIndex, data.fadeIn || 0,
                                               Math.max(0, (item.width - px) / dot._pxPerSecond))
            }
        }

        onReleased: (mouse) => {
            const stopped = dot.owner.gestureStopped
            dot.owner.holdGesture(false)
            if (!stopped)
                EditorState.commitPreviewDrag()
        }
        onCanceled: {
            dot.owner.holdGesture(false)
            EditorState.cancelPreviewDrag()
        }

        // Made while the pointer holds the dot: Select all makes dots on every clip in view, but no tips.
        LazyItem {
            active: fadeMouse.pressed || fadeMouse.containsMouse
            ThemedToolTip {
                objectName: dot.zoneName + "ToolTip"
                visible: fadeMouse.pressed || fadeMouse.containsMouse
                text: (dot.fadeIn ? qsTr("Fade in %1s") : qsTr("Fade out %1s")).arg(dot._fadeSeconds.toFixed(2))
            }
        }
    }
}
