import QtQuick
import QtTest
import Ornik
import OrnikTest

// The first engine: the settings page on the real controller. Size entries and presets are undoable
// project edits the fields follow, crop mode toggles without a change, the guides are stored per user,
// and the background colour comes back in the controller's form and survives a switch to blur.
TestCase {
    id: testCase
    name: "SettingsTabReal"
    when: windowShown
    visible: true
    width: 300
    height: 700

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    SettingsTab {
        id: tab
        anchors.fill: parent
    }

    function part(name) {
        const item = findChild(tab, name)
        verify(item, name)
        return item
    }

    function pick(combo, text) {
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        let entry = null
        for (let i = 0; i < list.count; ++i) {
            if (list.itemAtIndex(i).contentItem.text === text)
                entry = list.itemAtIndex(i)
        }
        verify(entry, text)
        mouseClick(entry)
        tryCompare(combo.popup, "visible", false)
    }

    function typeInto(field, text) {
        mouseClick(field)
        verify(field.activeFocus)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        // The home folder outlives a run: start from the stored defaults.
        EditorState.guidesEnabled = false
        EditorState.guideType = "thirds"
        waitForRendering(tab)
    }

    function test_1_videoSize() {
        const presets = part("presetCombo")
        const widthField = part("widthField")
        const heightField = part("heightField")
        compare(EditorState.projectWidth(), 1920)
        compare(presets.currentText, "1920×1080 (16:9)")
        compare(widthField.text, "1920")

        const undoBefore = RealMode.undoCount()
        typeInto(widthField, "1280")
        typeInto(heightField, "720")
        compare(EditorState.projectWidth(), 1280)
        compare(EditorState.projectHeight(), 720)
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(RealMode.undoText(), "Project setup")
        compare(presets.currentText, "Custom")

        heightField.focus = false
        EditorState.undo()
        EditorState.undo()
        compare(EditorState.projectWidth(), 1920)
        compare(widthField.text, "1920")
        compare(heightField.text, "1080")
        compare(presets.currentText, "1920×1080 (16:9)")

        // A preset, and the current one again, which the controller takes as no change.
        pick(presets, "1080×1920 (9:16)")
        compare(EditorState.projectWidth(), 1080)
        compare(EditorState.projectHeight(), 1920)
        compare(widthField.text, "1080")
        compare(heightField.text, "1920")
        const afterPreset = RealMode.undoCount()
        pick(presets, "1080×1920 (9:16)")
        pick(presets, "Custom")
        compare(RealMode.undoCount(), afterPreset)
        compare(EditorState.projectHeight(), 1920)
        EditorState.undo()
        compare(heightField.text, "1080")
    }

    function test_2_cropMode() {
        const crop = part("cropButton")
        mouseClick(crop)
        compare(EditorState.canvasCropMode, true)
        compare(crop.text, "Cancel crop")
        verify(!part("presetCombo").enabled)
        verify(!part("widthField").enabled)
        const undoBefore = RealMode.undoCount()
        mouseClick(crop)
        compare(EditorState.canvasCropMode, false)
        compare(RealMode.undoCount(), undoBefore)
        verify(part("layoutButton").enabled)
    }

    function test_3_guidesAreStored() {
        const check = part("guidesCheck")
        compare(EditorState.guidesEnabled, false)
        mouseClick(check)
        compare(EditorState.guidesEnabled, true)
        pick(part("guideCombo"), "Center cross")
        compare(EditorState.guideType, "crosshair")
        compare(TestEnvironment.settingValue("preview/guidesEnabled"), true)
        compare(TestEnvironment.settingValue("preview/guideType"), "crosshair")
    }

    function test_4_background() {
        const field = part("canvasHexField")
        compare(field.text, "#ff000000")
        typeInto(field, "#FF8000")
        compare(EditorState.background.color, "#ffff8000")
        compare(field.text, "#ffff8000")
        compare(RealMode.undoText(), "Change background")

        // Refused by the page although the controller could read it.
        const undoBefore = RealMode.undoCount()
        typeInto(field, "#F00")
        compare(field.errorText, "Enter a color like #FF0000")
        compare(EditorState.background.color, "#ffff8000")
        compare(RealMode.undoCount(), undoBefore)

        const kind = part("bgKindCombo")
        pick(kind, "Blur")
        compare(EditorState.background.kind, "blur")
        compare(EditorState.background.color, "#ffff8000")
        const slider = part("blurSlider")
        compare(slider.value, 20)
        waitForRendering(tab)
        grabImage(testCase).save(TestEnvironment.artifactPath("settings-tab-blur-real.png"))

        // A press and release without moving sends the stored strength: no change, no undo step.
        const beforeClick = RealMode.undoCount()
        const handleCentre = slider.handle.x + slider.handle.width / 2
        mousePress(slider, handleCentre, slider.height / 2)
        mouseRelease(slider, handleCentre, slider.height / 2)
        compare(EditorState.background.blurStrength, 20)
        compare(RealMode.undoCount(), beforeClick)

        // Moving the handle to the right end stores 100.
        mousePress(slider, slider.handle.x + slider.handle.width / 2, slider.height / 2)
        mouseMove(slider, slider.width / 2, slider.height / 2)
        mouseMove(slider, slider.width + 20, slider.height / 2)
        mouseRelease(slider, slider.width + 20, slider.height / 2)
        compare(EditorState.background.blurStrength, 100)

        pick(kind, "Solid color")
        compare(EditorState.background.kind, "color")
        compare(field.text, "#ffff8000")
        EditorState.undo()
        compare(kind.currentText, "Blur")
        EditorState.undo()
        compare(slider.value, 20)

        pick(kind, "Solid color")
        part("settingsScroller").contentY = 0
        waitForRendering(tab)
        grabImage(testCase).save(TestEnvironment.artifactPath("settings-tab-real.png"))
        RealMode.rebuildControllerForNextEngine(false)
    }
}
