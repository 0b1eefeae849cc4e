import QtQuick
import QtTest
import Ornik
import OrnikTest

// The second engine: a controller built afresh reads the guides the page stored, and the page shows
// them; the project settings start from the defaults again.
TestCase {
    id: testCase
    name: "SettingsTabRestart"
    when: windowShown
    visible: true
    width: 300
    height: 700

    SettingsTab {
        id: tab
        anchors.fill: parent
    }

    function test_theStoredGuidesAreBack() {
        compare(RealMode.controllerGeneration(), 2)
        compare(EditorState.guidesEnabled, true)
        compare(EditorState.guideType, "crosshair")
        compare(findChild(tab, "guidesCheck").checked, true)
        compare(findChild(tab, "guideCombo").currentText, "Center cross")
        compare(findChild(tab, "bgKindCombo").currentText, "Solid color")
        compare(findChild(tab, "canvasHexField").text, "#ff000000")
    }
}
