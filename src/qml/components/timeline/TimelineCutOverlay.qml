import QtQuick
import Ornik

// The layer of the cut tools over the track column: follows the pointer with the dashed virtual
// playhead at the snapped time, tints the side of the hovered clip that a trim tool would remove,
// and turns a left click on a clip into a split or trim call. Its coordinates are track-column
// coordinates (x = content x). The parent places, sizes and shows it; it takes the left button only,
// so right presses still reach the clips beneath.
Item {
    id: root

    property TimelineGeometry geometry: null
    // The exclusive tool mode: "split", "trimStart" or "trimEnd" while the overlay shows.
    property string tool: ""
    // Where the pointer rests: the snapped time (-1 when not hovering), the track under it (-1 over
    // gaps) and the clip of that track under it (-1 when none). Cleared when the tool goes back to select.
    property real cutHoverSeconds: -1
    property int cutHoverTrack: -1
    property int cutHoverClip: -1

    readonly property bool trimMode: tool === "trimStart" || tool === "trimEnd"
    // The clip map under the hover indices, or null when they name none.
    readonly property int _revision: geometry.trackModel.revision
    readonly property var hoverClip: {
        if (_revision < 0)
            return null
        const clips = geometry.trackModel.clipModel(cutHoverTrack)
        if (!clips || cutHoverClip < 0 || cutHoverClip >= clips.clipCount)
            return null
        return clips.clipAt(cutHoverClip)
    }

    onToolChanged: {
        if (tool === "")
            clearHover()
    }

    // Snapped timeline seconds for an overlay x in pixels; the pointer is clamped at 0 first.
    function seconds(mx) {
        return EditorState.snapTime(Math.max(0, mx) / geometry.pxPerSecond)
    }

    function updateHover(mx, my) {
        cutHoverSeconds = seconds(mx)
        const trackIndex = geometry.trackIndexAtY(my)
        cutHoverTrack = trackIndex
        cutHoverClip = trackIndex >= 0 ? geometry.clipIndexAtPosition(trackIndex, Math.max(0, mx)) : -1
    }

    function clearHover() {
        cutHoverSeconds = -1
        cutHoverTrack = -1
        cutHoverClip = -1
    }

    // The clip is found from the unsnapped pointer, the cut time is the snapped one.
    function cutAt(mx, my) {
        const at = seconds(mx)
        const trackIndex = geometry.trackIndexAtY(my)
        if (trackIndex < 0)
            return
        const clipIndex = geometry.clipIndexAtPosition(trackIndex, Math.max(0, mx))
        if (clipIndex < 0)
            return
        if (tool === "trimStart")
            EditorState.splitClipLeftAt(trackIndex, clipIndex, at)
        else if (tool === "trimEnd")
            EditorState.splitClipRightAt(trackIndex, clipIndex, at)
        else
            EditorState.splitClipAt(trackIndex, clipIndex, at)
    }

    MouseArea {
        id: cutMouse
        objectName: "cutMouse"

        // Press point; a release farther than the drag distance from it is a drag, not a click.
        property real pressX: 0
        property real pressY: 0

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: Qt.CrossCursor

        onEntered: root.updateHover(mouseX, mouseY)
        onPositionChanged: (mouse) => root.updateHover(mouse.x, mouse.y)
        onExited: root.clearHover()
        onPressed: (mouse) => {
            pressX = mouse.x
            pressY = mouse.y
        }
        onClicked: (mouse) => {
            const limit = Qt.styleHints.startDragDistance
            if (Math.abs(mouse.x - pressX) > limit || Math.abs(mouse.y - pressY) > limit)
                return
            root.cutAt(mouse.x, mouse.y)
        }
    }

    Rectangle {
        id: doomGradient
        objectName: "doomGradient"

        readonly property real bandLength: 80
        readonly property real clipStartX: root.hoverClip ? root.hoverClip.start * root.geometry.pxPerSecond : 0
        readonly property real clipEndX: root.hoverClip
                                         ? (root.hoverClip.start + root.hoverClip.duration) * root.geometry.pxPerSecond : 0
        readonly property real cutX: Math.min(clipEndX, Math.max(clipStartX, root.cutHoverSeconds * root.geometry.pxPerSecond))
        readonly property color solid: Qt.rgba(Theme.destructive.r, Theme.destructive.g, Theme.destructive.b, 0.55)
        readonly property color clear: Qt.rgba(Theme.destructive.r, Theme.destructive.g, Theme.destructive.b, 0)
        readonly property bool trimsStart: root.tool === "trimStart"

        visible: root.trimMode && root.hoverClip !== null && root.cutHoverSeconds >= 0
        x: trimsStart ? Math.max(clipStartX, cutX - bandLength) : cutX
        width: trimsStart ? cutX - x : Math.min(clipEndX, cutX + bandLength) - cutX
        y: visible ? root.geometry.trackOffsetY(root.cutHoverTrack) : 0
        height: visible ? root.geometry.trackHeight(root.cutHoverTrack) : 0
        radius: Theme.radiusSm
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: doomGradient.trimsStart ? doomGradient.clear : doomGradient.solid }
            GradientStop { position: 1; color: doomGradient.trimsStart ? doomGradient.solid : doomGradient.clear }
        }
    }

    // The dashed line where a click would cut; the dash count follows the overlay height.
    Column {
        id: virtualPlayhead
        objectName: "virtualPlayhead"
        visible: root.cutHoverSeconds >= 0
        x: root.cutHoverSeconds * root.geometry.pxPerSecond
        y: 0
        spacing: 3

        Repeater {
            objectName: "virtualPlayheadDashes"
            model: Math.ceil(root.height / 7)
            delegate: Rectangle {
                width: 2
                height: 4
                color: Theme.destructive
            }
        }
    }
}
