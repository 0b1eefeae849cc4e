import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's shortcuts page on the mock controller: the rows as the action list gives them, a chord
// stored for one row, a chord shared by two actions, a cleared chord, the empty list, and the geometry
// of narrow pages and long labels.
TestCase {
    id: testCase
    name: "ShortcutsTab"
    when: windowShown
    visible: true
    width: 320
    height: 720

    readonly property int desktopDark: 2
    readonly property var someActions: [
        { id: "newProject", label: "New project", shortcut: "Ctrl+N" },
        { id: "undo", label: "Undo", shortcut: "Ctrl+Z" },
        { id: "redo", label: "Redo", shortcut: "Ctrl+Shift+Z" },
        { id: "toggleGuides", label: "Toggle guides", shortcut: "" },
    ]

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Component {
        id: tabComponent
        ShortcutsTab { width: 300; height: 700 }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._actions = someActions
        EditorState._calls = []
        failOnWarning(/./)
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function makeTab(properties) {
        const tab = createTemporaryObject(tabComponent, testCase, properties || {})
        verify(tab)
        waitForRendering(tab)
        return tab
    }

    function rows(tab) {
        const repeater = part(tab, "shortcutRows")
        const list = []
        for (let i = 0; i < repeater.count; ++i)
            list.push(repeater.itemAt(i))
        return list
    }

    // [label, shown chord] of every row.
    function shown(tab) {
        return rows(tab).map(row => [part(row, "shortcutLabel").text, part(part(row, "shortcutField"), "chordText").text])
    }

    function test_rowsAsListed() {
        const tab = makeTab()
        compare(part(tab, "shortcutHint").text, "Click a shortcut, then press the keys. Esc cancels, Backspace clears.")
        verify(!part(tab, "shortcutsEmpty").visible)
        compare(shown(tab), [["New project", "Ctrl+N"], ["Undo", "Ctrl+Z"], ["Redo", "Ctrl+Shift+Z"],
                             ["Toggle guides", "Click to set"]])
        compare(rows(tab).map(row => part(row, "shortcutField").actionId), ["newProject", "undo", "redo", "toggleGuides"])

        // 12 at each side and above, 4 under the hint, 6 between rows; the field ends at the right edge.
        const column = part(tab, "shortcutColumn")
        compare([column.x, column.width], [12, 276])
        const hint = part(tab, "shortcutHint")
        compare(hint.y, 12)
        const first = rows(tab)[0]
        compare(first.y, hint.y + hint.height + 6)
        compare(hint.height - hint.contentHeight, 4)
        compare(rows(tab)[1].y, first.y + first.height + 6)
        const field = part(first, "shortcutField")
        const fieldAt = field.mapToItem(first, 0, 0)
        compare([fieldAt.x, fieldAt.y, field.width], [276 - 120, 0, 120])
        compare(part(first, "shortcutLabel").width, 276 - 128)
        grabImage(testCase).save(TestEnvironment.artifactPath("shortcuts-tab.png"))
    }

    // A chord stored for one action shows in its row; the other rows keep theirs. Redo's chord on Undo
    // moves: Redo's row is left without one, Undo's row says where it came from.
    function test_storeAChord() {
        const tab = makeTab()
        const undoField = part(rows(tab)[1], "shortcutField")
        mouseClick(undoField)
        verify(undoField.capturing)
        keyClick(Qt.Key_Y, Qt.ControlModifier)
        compare(EditorState._callsNamed("setShortcut").map(call => call.args), [["undo", "Ctrl+Y"]])
        compare(shown(tab), [["New project", "Ctrl+N"], ["Undo", "Ctrl+Y"], ["Redo", "Ctrl+Shift+Z"],
                             ["Toggle guides", "Click to set"]])

        // The rows are new: the column places them at its next layout.
        tryVerify(() => rows(tab)[1].y > rows(tab)[0].y, 5000)
        const again = part(rows(tab)[1], "shortcutField")
        mouseClick(again)
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(shown(tab)[1], ["Undo", "Ctrl+Shift+Z"])
        compare(shown(tab)[2], ["Redo", "Click to set"])
        const note = part(rows(tab)[1], "movedNote")
        verify(note.visible)
        compare(note.text, "Was Redo")
        verify(!part(rows(tab)[2], "movedNote").visible)
    }

    function test_clear_data() {
        return [{ tag: "Backspace", key: Qt.Key_Backspace }, { tag: "Delete", key: Qt.Key_Delete }]
    }

    function test_clear(data) {
        const tab = makeTab()
        const field = part(rows(tab)[0], "shortcutField")
        mouseClick(field)
        keyClick(data.key)
        compare(EditorState._callsNamed("setShortcut").map(call => call.args), [["newProject", ""]])
        compare(shown(tab)[0], ["New project", "Click to set"])
        compare(shown(tab)[1], ["Undo", "Ctrl+Z"])
    }

    function test_noActions_data() {
        return [{ tag: "empty", actions: [] }, { tag: "missing", actions: undefined }]
    }

    function test_noActions(data) {
        EditorState._actions = data.actions
        const tab = makeTab()
        const empty = part(tab, "shortcutsEmpty")
        verify(empty.visible)
        verify(empty.compact)
        compare(part(empty, "title").text, "No shortcuts available")
        verify(!part(empty, "hint").visible)
        verify(!part(empty, "action").visible)
        verify(part(tab, "shortcutHint").visible)
        compare(rows(tab).length, 0)
    }

    // Below a 218 column the field narrows to its chord, never past the column's right edge, and the
    // label takes what is left, on one elided line.
    function test_narrowPage() {
        const tab = makeTab({ width: 200 })
        const row = rows(tab)[0]
        compare(part(tab, "shortcutColumn").width, 176)
        const field = part(row, "shortcutField")
        const label = part(row, "shortcutLabel")
        verify(field.width < 120 && field.width >= field.valueWidth, "field " + field.width)
        compare(field.mapToItem(row, 0, 0).x + field.width, 176)
        compare(label.width, 176 - 8 - field.width)
        verify(!part(field, "chordText").truncated)
        compare(label.elide, Text.ElideRight)
        compare(label.lineCount, 1)
    }

    // A long label wraps and sets the row's height; the field stays at the top, a short label is centred.
    function test_longLabel() {
        EditorState._actions = [
            { id: "nudgeLeft", label: "Move selection left a little, and a good deal further than that", shortcut: "Alt+Left" },
            { id: "undo", label: "Undo", shortcut: "Ctrl+Z" },
        ]
        const tab = makeTab({ width: 242 })
        const longRow = rows(tab)[0]
        const label = part(longRow, "shortcutLabel")
        verify(label.lineCount > 2)
        compare(longRow.height, label.height)
        compare(label.y, 0)
        compare(part(longRow, "shortcutField").y, 0)
        const shortRow = rows(tab)[1]
        const shortLabel = part(shortRow, "shortcutLabel")
        compare(shortRow.height, 26)
        compare(shortLabel.y, (26 - shortLabel.height) / 2)
    }
}
