import QtQuick
import Ornik

// One cue of the subtitle cue lane: a block with a body that moves the cue and two edge grips that move
// its start and end. While dragged it is drawn from dragX and dragW, so the lane's snapshot stays still.
Rectangle {
    id: block

    required property int index
    required property var modelData
    required property SubtitleCueLaneState lane

    readonly property bool isSelected: index === EditorState.selectedSubtitleCue
    readonly property bool isActive: {
        const ph = EditorState.playheadSeconds - lane.clipStart
        return ph >= modelData.start && ph < modelData.end
    }
    readonly property real gripW: Math.min(8, Math.max(3, width / 4))

    property bool dragging: false
    property real dragX: 0
    property real dragW: 0
    property real editStart: 0
    property real editEnd: 0

    function startEdit() {
        const cue = lane.displayCues[index]
        editStart = cue.start
        editEnd = cue.end
        dragX = lane.xForSeconds(editStart)
        dragW = (editEnd - editStart) * lane.pxPerSecond
        dragging = true
        lane.beginDrag()
    }

    function finishEdit() {
        dragging = false
        lane.endDrag()
        EditorState.commitPreviewDrag()
    }

    function moveBy(tx) {
        const ns = lane.moveStart(index, editStart, editEnd, tx)
        dragX = lane.xForSeconds(ns)
        lane.commitCue(index, ns, ns + (editEnd - editStart))
    }

    function resizeStartBy(tx) {
        const ns = lane.resizeStart(index, editStart, editEnd, tx)
        dragX = lane.xForSeconds(ns)
        dragW = (editEnd - ns) * lane.pxPerSecond
        lane.commitCue(index, ns, editEnd)
    }

    function resizeEndBy(tx) {
        const ne = lane.resizeEnd(index, editStart, editEnd, tx)
        dragW = (ne - editStart) * lane.pxPerSecond
        lane.commitCue(index, editStart, ne)
    }

    objectName: "cueBlock_" + index
    z: isSelected ? 20 : 10
    x: dragging ? dragX : lane.xForSeconds(modelData.start)
    width: Math.max(3, dragging ? dragW : (modelData.end - modelData.start) * lane.pxPerSecond)
    height: lane.laneHeight - 16
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    radius: Theme.radiusSm
    color: isActive && !isSelected ? Qt.lighter(Theme.clipSubtitle, 1.15) : Theme.clipSubtitle
    opacity: isSelected ? 1.0 : (isActive ? 0.85 : 0.5)
    border.width: isSelected ? 2 : 0
    border.color: Theme.primary

    Behavior on opacity {
        NumberAnimation { duration: 120; easing.type: Easing.Linear }
    }

    Text {
        objectName: "cueLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: block.modelData.text ? block.modelData.text : qsTr("(empty)")
        font.italic: !block.modelData.text
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        color: Theme.primaryForeground
        elide: Text.ElideRight
    }

    Rectangle {
        id: leftGrip
        objectName: "leftGrip"
        width: block.gripW
        height: parent.height
        radius: Theme.radiusSm
        color: block.isSelected ? Theme.primary : "transparent"
        opacity: 0.6

        HoverHandler {
            cursorShape: Qt.SizeHorCursor
        }
        DragHandler {
            objectName: "leftDrag"
            target: null
            yAxis.enabled: false
            onActiveChanged: active ? block.startEdit() : block.finishEdit()
            onTranslationChanged: {
                if (active)
                    block.resizeStartBy(translation.x)
            }
        }
    }

    Item {
        id: body
        objectName: "body"
        x: block.gripW
        width: Math.max(0, block.width - 2 * block.gripW)
        height: parent.height

        HoverHandler {
            cursorShape: Qt.OpenHandCursor
        }
        TapHandler {
            onTapped: EditorState.selectedSubtitleCue = block.index
        }
        DragHandler {
            objectName: "bodyDrag"
            target: null
            yAxis.enabled: false
            onActiveChanged: active ? block.startEdit() : block.finishEdit()
            onTranslationChanged: {
                if (active)
                    block.moveBy(translation.x)
            }
        }
    }

    Rectangle {
        id: rightGrip
        objectName: "rightGrip"
        x: block.width - width
        width: block.gripW
        height: parent.height
        radius: Theme.radiusSm
        color: block.isSelected ? Theme.primary : "transparent"
        opacity: 0.6

        HoverHandler {
            cursorShape: Qt.SizeHorCursor
        }
        DragHandler {
            objectName: "rightDrag"
            target: null
            yAxis.enabled: false
            onActiveChanged: active ? block.startEdit() : block.finishEdit()
            onTranslationChanged: {
                if (active)
                    block.resizeEndBy(translation.x)
            }
        }
    }
}
