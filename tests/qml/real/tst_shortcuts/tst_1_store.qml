import QtQuick
import QtTest
import Ornik
import OrnikTest

// The first engine: a capture field bound to the "save" row stores a chord through the real
// controller; an unknown action id stores nothing.
TestCase {
    id: testCase
    name: "RealShortcutStore"
    when: windowShown
    visible: true
    width: 320
    height: 120

    function saveRow() {
        return EditorState.actions.find(action => action.id === "save")
    }

    ShortcutCaptureField {
        id: field
        x: 20
        y: 20
        actionId: "save"
        shortcut: {
            const row = EditorState.actions.find(action => action.id === "save")
            return row ? row.shortcut : ""
        }
    }

    SignalSpy { id: changes; target: EditorState; signalName: "shortcutsChanged" }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function test_1_storesAChord() {
        compare(saveRow().shortcut, "Ctrl+S")
        compare(findChild(field, "chordText").text, "Ctrl+S")
        mouseClick(field)
        keyClick(Qt.Key_S, Qt.ControlModifier | Qt.AltModifier)
        verify(!field.capturing)
        compare(changes.count, 1)
        compare(saveRow().shortcut, "Ctrl+Alt+S")
        compare(findChild(field, "chordText").text, "Ctrl+Alt+S")
        verify(TestEnvironment.settingsKeys().indexOf("shortcuts/save") >= 0, TestEnvironment.settingsKeys().join(" "))
    }

    function test_2_anUnknownActionStoresNothing() {
        const keys = TestEnvironment.settingsKeys()
        changes.clear()
        field.actionId = "no-such-action"
        mouseClick(field)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        verify(!field.capturing)
        compare(changes.count, 0)
        compare(TestEnvironment.settingsKeys(), keys)
        compare(saveRow().shortcut, "Ctrl+Alt+S")
        RealMode.rebuildControllerForNextEngine(false)
    }
}
