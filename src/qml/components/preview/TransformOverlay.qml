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
    // The state the boxes share with the overlay.
    readonly property TransformOverlayState overlayState: shared
    TransformOverlayState {
        id: shared
        doubleTapInterval: Qt.styleHints.mouseDoubleClickInterval
        onRefreshRequested: root.refreshOverlay()
        onInteractionEndRequested: root.endInteraction()
        onTopHandleRequested: (x, y) => shared.topHandle = root.topHandleAt(x, y)
    }
    property alias interacting: shared.interacting
    property alias editingKey: shared.editingKey
    property alias pendingEditKey: shared.pendingEditKey
    property alias pressClosedEdit: shared.pressClosedEdit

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
            Qt.callLater(overlayState.refreshOverlay)
            return
        }
        _refreshing = true
        overlayClips = EditorState.previewClipsAtPlayhead()
        _refreshing = false
    }

    function endInteraction() {
        EditorState.commitPreviewDrag()
        interacting = false
        Qt.callLater(overlayState.refreshOverlay)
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
            overlayState: root.overlayState
        }
    }

    Component.onCompleted: refreshOverlay()
}
