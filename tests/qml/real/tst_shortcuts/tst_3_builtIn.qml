import QtQuick
import QtTest
import Ornik
import OrnikTest

// The third engine: a stored empty chord leaves the action with its built-in chord after a restart.
TestCase {
    name: "RealShortcutBuiltIn"

    function test_theBuiltInChordIsBack() {
        compare(RealMode.controllerGeneration(), 3)
        compare(EditorState.actions.find(action => action.id === "save").shortcut, "Ctrl+S")
    }
}
