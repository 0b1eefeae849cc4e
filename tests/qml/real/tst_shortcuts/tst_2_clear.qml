import QtQuick
import QtTest
import Ornik
import OrnikTest

// The second engine: a controller built afresh keeps the stored chord; Backspace in the field clears
// it for this run.
TestCase {
    id: testCase
    name: "RealShortcutClear"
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

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function test_1_theStoredChordSurvivesARestart() {
        compare(RealMode.controllerGeneration(), 2)
        compare(saveRow().shortcut, "Ctrl+Alt+S")
    }

    function test_2_backspaceClearsIt() {
        mouseClick(field)
        keyClick(Qt.Key_Backspace)
        verify(!field.capturing)
        compare(saveRow().shortcut, "")
        compare(findChild(field, "chordText").text, "Click to set")
        RealMode.rebuildControllerForNextEngine(false)
    }
}
