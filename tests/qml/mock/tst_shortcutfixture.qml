import QtQuick
import QtTest
import OrnikTest

TestCase {
    id: testCase
    name: "ShortcutFixture"
    when: windowShown
    visible: true
    width: 200
    height: 60

    ShortcutFixture { id: fixture }

    TextInput {
        id: input
        width: 100
        height: 20
    }

    function init() {
        fixture.reset()
        testCase.forceActiveFocus()
    }

    function test_countsTheDefaultChords() {
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Delete)
        compare(fixture.activations("Space"), 1)
        compare(fixture.activations("Ctrl+A"), 1)
        compare(fixture.activations("Delete"), 1)
        compare(fixture.totalActivations, 3)
    }

    function test_aFocusedTextInputKeepsItsKeys() {
        input.forceActiveFocus()
        keyClick(Qt.Key_S)
        keyClick(Qt.Key_Space)
        compare(input.text, "s ")
        compare(fixture.totalActivations, 0)
        input.text = ""
    }
}
