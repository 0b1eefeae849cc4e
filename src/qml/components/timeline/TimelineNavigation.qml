import QtQuick
import Ornik

// The timeline's wheel and keyboard rules: the wheel scrolls and zooms the scroll view, the tool
// shortcuts ask for a tool, and the view follows the playhead during playback. No size of its own.
Item {
    id: navigation

    property TimelineGeometry geometry: null
    property Flickable view: null
    signal toolRequested(string tool)

    readonly property real _followMargin: 64
    // Keys typed into a file dialog's list search it: the tool keys stand down meanwhile.
    readonly property bool _fileDialogOpen: FileDialogs.running

    function _clamp(value, low, high) {
        return Math.min(high, Math.max(low, value))
    }

    // Ctrl zooms about the pointer, Shift scrolls sideways, the plain wheel scrolls the tracks (or
    // sideways when they fit). One angle-delta unit is one pixel. The event is always consumed; its
    // x is content x.
    function handleWheel(wheel) {
        wheel.accepted = true
        const maxX = Math.max(0, view.contentWidth - view.width)
        const maxY = Math.max(0, view.contentHeight - view.height)
        if (wheel.modifiers & Qt.ControlModifier) {
            const seconds = wheel.x / geometry.pxPerSecond
            const viewportX = wheel.x - view.contentX
            const factor = wheel.angleDelta.y > 0 ? 1.15 : 1 / 1.15
            geometry.zoom = _clamp(geometry.zoom * factor, geometry.minZoom, geometry.maxZoom)
            const newMaxX = Math.max(0, view.contentWidth - view.width)
            view.contentX = Math.min(newMaxX, Math.max(0, seconds * geometry.pxPerSecond - viewportX))
            return
        }
        const dy = wheel.angleDelta.y
        const dx = wheel.angleDelta.x
        if (wheel.modifiers & Qt.ShiftModifier) {
            view.contentX = _clamp(view.contentX - (dy !== 0 ? dy : dx), 0, maxX)
            return
        }
        if (dx !== 0)
            view.contentX = _clamp(view.contentX - dx, 0, maxX)
        if (dy !== 0) {
            if (maxY > 0)
                view.contentY = _clamp(view.contentY - dy, 0, maxY)
            else
                view.contentX = _clamp(view.contentX - dy, 0, maxX)
        }
    }

    // Keeps the playhead 64 px inside the view; assigned at once, never animated (playback updates
    // arrive every frame).
    function ensurePlayheadVisible() {
        const playheadX = EditorState.playheadSeconds * geometry.pxPerSecond
        let target
        if (playheadX < view.contentX + _followMargin)
            target = Math.max(0, playheadX - _followMargin)
        else if (playheadX > view.contentX + view.width - _followMargin)
            target = Math.min(Math.max(0, view.contentWidth - view.width), playheadX - view.width + _followMargin)
        else
            return
        view.contentX = target
    }

    // The tool keys (V and B unless an action took them in the shortcuts tab). Window context: an open
    // dialog, menu or popup of the window takes the keys first, as for the action shortcuts; a field
    // that takes typing keeps its letters.
    readonly property var _actions: EditorState.actions
    readonly property bool _keysStandDown: _fileDialogOpen || KeyboardFocus.takesTyping(Window.activeFocusItem)
    property string _selectKeys: ""
    property string _splitKeys: ""

    // Read again whenever the table changes, which is when a chord may have moved.
    function _readToolKeys() {
        _selectKeys = EditorState.shortcutFor("selectTool")
        _splitKeys = EditorState.shortcutFor("splitTool")
    }
    on_ActionsChanged: _readToolKeys()
    Component.onCompleted: _readToolKeys()

    Shortcut {
        objectName: "selectToolShortcut"
        sequence: navigation._selectKeys
        context: Qt.WindowShortcut
        enabled: !navigation._keysStandDown
        onActivated: navigation.toolRequested("")
    }

    Shortcut {
        objectName: "splitToolShortcut"
        sequence: navigation._splitKeys
        context: Qt.WindowShortcut
        enabled: !navigation._keysStandDown
        onActivated: navigation.toolRequested("split")
    }

    Connections {
        target: EditorState
        function onPlayheadSecondsChanged() {
            if (EditorState.playing)
                navigation.ensurePlayheadVisible()
        }
    }
}
