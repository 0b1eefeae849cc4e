pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The canvas transform tool over the preview picture: a box for every visual clip under the playhead,
// grips and a rotation knob on the selected one, and the selected plain text clip drawn as vector text.
// The preview panel places it over the canvas rectangle, so its coordinates are canvas pixels scaled.
Item {
    id: root

    // The clips that get a box at the playhead; replaced as a whole, never edited in place.
    property var overlayClips: []
    // A pointer drag or an in-place text edit is under way; the clip list is not rebuilt meanwhile.
    property bool interacting: false
    // "track:clip" of the text clip being edited in place, or empty.
    property string editingKey: ""
    // "track:clip" of a new text clip whose editor should open, or empty.
    property string pendingEditKey: ""

    // The last tap on a box, kept here because a tap that selects rebuilds the boxes.
    property string lastTapKey: ""
    property real lastTapTime: 0

    // Set from a press that closed an edit until that press ends: the boxes' tap handlers, which see
    // every press beneath the catcher, leave it alone.
    property bool pressClosedEdit: false

    // Records a tap on the box `key`; true when it is the second of a double tap on that box.
    function isSecondTap(key) {
        const now = Date.now()
        const second = key === lastTapKey && now - lastTapTime <= Qt.styleHints.mouseDoubleClickInterval
        lastTapKey = second ? "" : key
        lastTapTime = now
        return second
    }

    function endClosingPress() {
        pressClosedEdit = false
    }

    // Building the boxes can itself change the project or the selection (a box that takes the keys makes
    // a field lose its focus and commit): a refresh asked for meanwhile runs once the boxes stand.
    property bool _refreshing: false

    function refreshOverlay() {
        if (interacting || EditorState.playing)
            return
        if (_refreshing) {
            Qt.callLater(refreshOverlay)
            return
        }
        _refreshing = true
        overlayClips = EditorState.previewClipsAtPlayhead()
        _refreshing = false
    }

    function endInteraction() {
        EditorState.commitPreviewDrag()
        interacting = false
        Qt.callLater(refreshOverlay)
    }

    // The box that lies on top at the overlay point (x, y): the highest z, the later one among equals.
    function topHandleAt(x, y) {
        let top = null
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.modelData === undefined || !child.visible)
                continue
            const p = child.mapFromItem(root, x, y)
            if (child.contains(p) && (top === null || child.z >= top.z))
                top = child
        }
        return top
    }

    Connections {
        target: EditorState
        function onTracksChanged() { root.refreshOverlay() }
        function onSelectionChanged() { root.refreshOverlay() }
        function onPlayheadSecondsChanged() { root.refreshOverlay() }
        function onPlayingChanged() {
            if (!EditorState.playing)
                root.refreshOverlay()
        }
        function onInlineTextEditRequested(trackIndex, clipIndex) {
            root.refreshOverlay()
            root.pendingEditKey = trackIndex + ":" + clipIndex
        }
    }

    // While an edit is open, a press anywhere else only takes the focus from the editor, which commits.
    // The catcher holds the press to its end, so no box beneath starts a drag from it.
    MouseArea {
        objectName: "editCatcher"
        anchors.fill: parent
        z: 500
        visible: root.editingKey !== "" || pressed
        enabled: visible
        preventStealing: true
        onPressed: function(mouse) {
            root.pressClosedEdit = true
            root.forceActiveFocus()
            mouse.accepted = true
        }
        onReleased: Qt.callLater(root.endClosingPress)
        onCanceled: Qt.callLater(root.endClosingPress)
    }

    Repeater {
        id: handles
        objectName: "overlayHandles"
        model: root.overlayClips
        delegate: TransformHandle {
            overlay: root
        }
    }

    Component.onCompleted: refreshOverlay()
}
