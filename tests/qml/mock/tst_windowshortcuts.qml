import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The main window's action shortcuts on the mock controller's default table, pressed on the window:
// rebinding, the clear-selection rule, Escape in full screen and behind an open popup.
TestCase {
    id: tests
    name: "WindowShortcuts"
    when: windowShown

    readonly property var defaultActions: [
        ["newProject", "New project", "Ctrl+N"], ["open", "Open project", "Ctrl+O"],
        ["save", "Save project", "Ctrl+S"], ["playPause", "Play/Pause", "Space"],
        ["delete", "Delete selection", "Delete"], ["undo", "Undo", "Ctrl+Z"],
        ["redo", "Redo", "Ctrl+Shift+Z"], ["copy", "Copy selection", "Ctrl+C"],
        ["cut", "Cut selection", "Ctrl+X"], ["paste", "Paste at current time", "Ctrl+V"],
        ["duplicate", "Duplicate selected clip", "Ctrl+D"], ["split", "Split at current time", "S"],
        ["merge", "Merge adjacent clips", "Ctrl+M"], ["separateAudio", "Separate audio", "Ctrl+Shift+S"],
        ["unlink", "Unlink audio", "Ctrl+Shift+U"], ["clearSelection", "Clear selection", "Escape"],
        ["selectAll", "Select all clips", "Ctrl+A"], ["nudgeLeft", "Move selection left a little", "Alt+Left"],
        ["nudgeRight", "Move selection right a little", "Alt+Right"], ["toggleGuides", "Toggle guides", "G"],
    ].map(entry => ({ id: entry[0], label: entry[1], shortcut: entry[2] }))

    property var window: null

    Component {
        id: mainComponent
        Main {}
    }

    Component {
        id: menuComponent
        ThemedContextMenu {
            ThemedMenuItem { text: "Split at current time" }
            ThemedMenuItem { text: "Delete" }
        }
    }

    Component { id: spyComponent; SignalSpy {} }

    function initTestCase() {
        EditorState._projectLayoutChosen = true
        EditorState._actions = defaultActions
        window = mainComponent.createObject(tests)
        verify(window)
        tryVerify(() => window.visible)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.active)
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function init() {
        EditorState._actions = defaultActions
        if (window.previewFullscreen)
            window.togglePreviewFullscreen()
        findChild(window, "timelinePanel").timelineTool = ""
        window.contentItem.forceActiveFocus()
        EditorState._calls = []
    }

    function triggered() {
        return EditorState._callsNamed("triggerAction").map(call => call.args[0])
    }

    function test_defaultKeysCallTheirActions_data() {
        return [
            { tag: "Ctrl+D", key: Qt.Key_D, modifiers: Qt.ControlModifier, action: "duplicate" },
            { tag: "Ctrl+Shift+Z", key: Qt.Key_Z, modifiers: Qt.ControlModifier | Qt.ShiftModifier, action: "redo" },
            { tag: "Delete", key: Qt.Key_Delete, modifiers: Qt.NoModifier, action: "delete" },
            { tag: "Alt+Left", key: Qt.Key_Left, modifiers: Qt.AltModifier, action: "nudgeLeft" },
            { tag: "S", key: Qt.Key_S, modifiers: Qt.NoModifier, action: "split" },
            { tag: "Ctrl+S", key: Qt.Key_S, modifiers: Qt.ControlModifier, action: "save" },
        ]
    }

    function test_defaultKeysCallTheirActions(row) {
        keyClick(row.key, row.modifiers)
        compare(triggered(), [row.action])
    }

    function test_rebindingTakesEffectAtOnce() {
        EditorState.setShortcut("duplicate", "Ctrl+K")
        keyClick(Qt.Key_K, Qt.ControlModifier)
        keyClick(Qt.Key_D, Qt.ControlModifier)
        compare(triggered(), ["duplicate"])

        // An empty chord binds nothing.
        EditorState.setShortcut("duplicate", "")
        keyClick(Qt.Key_K, Qt.ControlModifier)
        keyClick(Qt.Key_D, Qt.ControlModifier)
        compare(triggered(), ["duplicate"])
    }

    // The shortcuts tab stores "PageUp" and "PageDown"; the key is bound under Qt's own names while
    // the table keeps the stored text.
    function test_pageKeyNames() {
        EditorState.setShortcut("nudgeRight", "Ctrl+PageDown")
        EditorState.setShortcut("nudgeLeft", "PageUp")
        keyClick(Qt.Key_PageDown, Qt.ControlModifier)
        keyClick(Qt.Key_PageUp)
        compare(triggered(), ["nudgeRight", "nudgeLeft"])
        compare(EditorState.actions.find(a => a.id === "nudgeRight").shortcut, "Ctrl+PageDown")
        // Only whole key names change.
        compare(window._bindableSequence("Ctrl+PageDown, PageUp"), "Ctrl+PgDown, PgUp")
        compare(window._bindableSequence("Ctrl+PageUpX"), "Ctrl+PageUpX")
    }

    function test_escapeLeavesTheCutToolFirst() {
        const timeline = findChild(window, "timelinePanel")
        timeline.timelineTool = "split"
        keyClick(Qt.Key_Escape)
        compare(timeline.timelineTool, "")
        compare(triggered(), [])
        keyClick(Qt.Key_Escape)
        compare(triggered(), ["clearSelection"])
    }

    // With the timeline hidden the action runs at once, whatever tool is active; Escape itself leaves
    // full screen and calls nothing.
    function test_fullScreen() {
        const timeline = findChild(window, "timelinePanel")
        timeline.timelineTool = "split"
        window.togglePreviewFullscreen()
        verify(!timeline.visible)
        keyClick(Qt.Key_Escape)
        compare(window.previewFullscreen, false)
        compare(triggered(), [])
        compare(timeline.timelineTool, "split")

        EditorState.setShortcut("clearSelection", "Ctrl+E")
        window.togglePreviewFullscreen()
        keyClick(Qt.Key_E, Qt.ControlModifier)
        compare(triggered(), ["clearSelection"])
        compare(timeline.timelineTool, "split")
        keyClick(Qt.Key_Escape)
        compare(window.previewFullscreen, false)
        compare(triggered(), ["clearSelection"])
    }

    // An open dialog takes Escape (as a rejection) and keeps the action keys from the project.
    function test_openDialogTakesTheKeys() {
        const dialog = findChild(window, "updateDialog")
        const rejected = createTemporaryObject(spyComponent, tests, { target: dialog, signalName: "rejected" })
        window.openUpdateDialog()
        tryCompare(dialog, "opened", true)
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(rejected.count, 1)
        compare(triggered(), [])
        keyClick(Qt.Key_Delete)
        compare(triggered(), ["delete"])
    }

    function test_openMenuTakesEscape() {
        const menu = createTemporaryObject(menuComponent, window.contentItem)
        menu.popup(100, 100)
        tryCompare(menu, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        compare(triggered(), [])
        keyClick(Qt.Key_Escape)
        compare(triggered(), ["clearSelection"])
    }
}
