import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's settings page on the mock controller and update checker: the size presets, fields and
// crop mode, the layout chooser through the window, the guides, the background kind, colour and
// strength, and the update section.
TestCase {
    id: testCase
    name: "SettingsTab"
    when: windowShown
    visible: true
    width: 320
    height: 720

    Component {
        id: tabComponent
        SettingsTab { width: 300; height: 700 }
    }

    Component {
        id: windowComponent
        Window {
            property alias tab: windowTab
            property int layoutChooserOpenings: 0
            function openLayoutChooser() { ++layoutChooserOpenings }
            width: 320
            height: 720
            visible: true
            color: Theme.panelBackground
            SettingsTab { id: windowTab; anchors.fill: parent }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        Object.assign(EditorState._untracked, { projectWidth: 1920, projectHeight: 1080, projectFps: 30 })
        EditorState.tracksChanged()
        EditorState.canvasCropMode = false
        EditorState.guidesEnabled = false
        EditorState.guideType = "thirds"
        EditorState._background = ({ kind: "color", color: "#ff000000", blurStrength: 20 })
        EditorState._calls = []
        Updates._supported = true
        Updates.enabled = true
        Updates._checking = false
        Updates._status = ""
        Updates._calls = []
        failOnWarning(/binding loop/i)
    }

    function cleanup() {
        mouseMove(testCase, 1, 1)
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function makeTab() {
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        waitForRendering(tab)
        return tab
    }

    function callsNamed(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function setSize(w, h) {
        Object.assign(EditorState._untracked, { projectWidth: w, projectHeight: h })
        EditorState.tracksChanged()
    }

    // Opens the combo's list and clicks the row showing `text`.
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

    function commitNumber(field, text) {
        mouseClick(field)
        verify(field.activeFocus)
        field.selectAll()
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    function test_presetShown_data() {
        return [
            { tag: "16:9", w: 1920, h: 1080, text: "1920×1080 (16:9)" },
            { tag: "4K", w: 3840, h: 2160, text: "3840×2160 (4K)" },
            { tag: "9:16", w: 1080, h: 1920, text: "1080×1920 (9:16)" },
            { tag: "1:1", w: 1080, h: 1080, text: "1080×1080 (1:1)" },
            { tag: "4:3", w: 1440, h: 1080, text: "1440×1080 (4:3)" },
            { tag: "720p is custom", w: 1280, h: 720, text: "Custom" },
            { tag: "odd size", w: 1921, h: 1080, text: "Custom" }
        ]
    }

    function test_presetShown(data) {
        const tab = makeTab()
        setSize(data.w, data.h)
        compare(part(tab, "presetCombo").currentText, data.text)
        compare(part(tab, "widthField").text, String(data.w))
        compare(part(tab, "heightField").text, String(data.h))
    }

    function test_pickingPresets() {
        const tab = makeTab()
        const combo = part(tab, "presetCombo")
        compare(combo.tooltip, "Change the video size. Clips keep their current size and position.")
        pick(combo, "Custom")
        compare(callsNamed("setProjectResolution"), [])
        pick(combo, "3840×2160 (4K)")
        compare(callsNamed("setProjectResolution"), [[3840, 2160]])
        // The index stays bound to the size after a choice.
        setSize(1080, 1080)
        compare(combo.currentText, "1080×1080 (1:1)")
    }

    function test_sizeFields_data() {
        return [
            { tag: "width above the range", field: "widthField", typed: "8000", sent: [7680, 1080], hint: true },
            { tag: "height below the range", field: "heightField", typed: "10", sent: [1920, 16], hint: true },
            { tag: "an odd width", field: "widthField", typed: "1921", sent: [1921, 1080], hint: false },
            { tag: "an odd height", field: "heightField", typed: "721", sent: [1920, 721], hint: false }
        ]
    }

    // A commit sends the entered value with the other current one; the field then follows the live size
    // again (here: an undo of that change).
    function test_sizeFields(data) {
        const tab = makeTab()
        const field = part(tab, data.field)
        commitNumber(field, data.typed)
        compare(callsNamed("setProjectResolution"), [data.sent])
        if (data.hint)
            compare(field.errorText, data.field === "widthField" ? "Allowed range: 16 – 7680 px" : "Allowed range: 16 – 4320 px")
        setSize(data.sent[0], data.sent[1])
        field.focus = false
        setSize(1920, 1080)
        compare(part(tab, "widthField").text, "1920")
        compare(part(tab, "heightField").text, "1080")
        compare(part(tab, "widthField").value, 1920)
    }

    function test_cropMode() {
        const tab = makeTab()
        const crop = part(tab, "cropButton")
        const controls = ["layoutButton", "presetCombo", "widthField", "heightField"].map(name => part(tab, name))
        compare(crop.text, "Crop video size")
        compare(crop.variant, "secondary")
        verify(controls.every(control => control.enabled))

        mouseClick(crop)
        compare(EditorState.canvasCropMode, true)
        compare(crop.text, "Cancel crop")
        compare(crop.variant, "primary")
        verify(crop.enabled)
        verify(controls.every(control => !control.enabled))

        mouseClick(crop)
        compare(EditorState.canvasCropMode, false)
        verify(controls.every(control => control.enabled))
        compare(callsNamed("setProjectResolution"), [])
        compare(callsNamed("applyCanvasCrop"), [])
    }

    function test_layoutChooser() {
        // Without the window's function the button does nothing.
        const plain = makeTab()
        mouseClick(part(plain, "layoutButton"))

        const window = createTemporaryObject(windowComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.height > 0)
        TestEnvironment.holdWindowActive(window.contentItem)
        waitForRendering(window.tab)
        const button = part(window.tab, "layoutButton")
        compare(button.text, "Choose layout…")
        mouseClick(button)
        compare(window.layoutChooserOpenings, 1)
    }

    function test_guides() {
        const tab = makeTab()
        const check = part(tab, "guidesCheck")
        const combo = part(tab, "guideCombo")
        compare(check.checked, false)
        verify(!combo.enabled)
        compare(combo.currentText, "Rule of thirds")

        mouseClick(check)
        compare(EditorState.guidesEnabled, true)
        verify(combo.enabled)
        pick(combo, "Safe margins")
        compare(EditorState.guideType, "safe")

        // Off: disabled but still showing the stored type; an unknown type shows row 0.
        EditorState.guidesEnabled = false
        compare(check.checked, false)
        verify(!combo.enabled)
        compare(combo.currentText, "Safe margins")
        EditorState.guideType = "grid"
        compare(combo.currentText, "Rule of thirds")
        EditorState.guideType = "crosshair"
        compare(combo.currentText, "Center cross")
    }

    // A kind switch sends the kind alone, so colour and strength come back on the way back.
    function test_backgroundKind() {
        const tab = makeTab()
        const kind = part(tab, "bgKindCombo")
        const colorRow = part(tab, "colorRow")
        const blurBlock = part(tab, "blurBlock")
        EditorState._background = ({ kind: "color", color: "#ff336699", blurStrength: 42 })
        compare(kind.currentText, "Solid color")
        verify(colorRow.visible)
        verify(!blurBlock.visible)

        pick(kind, "Blur")
        compare(callsNamed("setBackground"), [[{ kind: "blur" }]])
        compare(kind.currentText, "Blur")
        verify(!colorRow.visible)
        verify(blurBlock.visible)
        compare(part(tab, "blurSlider").value, 42)

        pick(kind, "Solid color")
        compare(callsNamed("setBackground")[1], [{ kind: "color" }])
        compare(part(tab, "canvasHexField").text, "#ff336699")
        compare(part(tab, "colorSwatch").color, Qt.color("#ff336699"))
    }

    function test_hexField_data() {
        return [
            { tag: "six digits", typed: "#FF0000", sent: true, error: "" },
            { tag: "eight digits with alpha", typed: "#80ff0000", sent: true, error: "" },
            { tag: "three digits", typed: "#F00", sent: false, error: "Enter a color like #FF0000" },
            { tag: "a colour name", typed: "red", sent: false, error: "Enter a color like #FF0000" },
            { tag: "seven digits", typed: "#1234567", sent: false, error: "Enter a color like #FF0000" },
            { tag: "empty", typed: "", sent: false, error: "" }
        ]
    }

    function test_hexField(data) {
        const tab = makeTab()
        const field = part(tab, "canvasHexField")
        compare(field.text, "#ff000000")
        compare(field.width, 92)
        mouseClick(field)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const ch of data.typed)
            keyClick(ch)
        keyClick(Qt.Key_Return)
        compare(field.valid, data.sent)
        compare(field.errorText, data.error)
        compare(callsNamed("setBackground"), data.sent ? [[{ kind: "color", color: data.typed }]] : [])
        if (!data.sent) {
            // A refused text stays until the background next changes.
            field.focus = false
            compare(field.text, data.typed)
            EditorState._background = ({ kind: "color", color: "#ff00ff00", blurStrength: 20 })
            compare(field.text, "#ff00ff00")
            compare(field.errorText, "")
        }
    }

    function test_colourDialog() {
        const tab = makeTab()
        EditorState._background = ({ kind: "color", color: "#ff123456", blurStrength: 20 })
        const dialog = part(tab, "canvasColorDialog")
        compare(dialog.title, "Choose background colour")
        compare(dialog.colorToHex(Qt.rgba(1, 0, 0, 1)), "#ffff0000")
        compare(dialog.colorToHex(Qt.rgba(0, 0, 0, 0)), "#00000000")
        compare(dialog.colorToHex(Qt.rgba(0x0a / 255, 0xab / 255, 1, 0x80 / 255)), "#800aabff")

        const swatch = part(tab, "colorSwatch")
        compare(swatch.border.width, Theme.borderWidth)
        mouseMove(swatch, swatch.width / 2, swatch.height / 2)
        tryVerify(() => swatch.border.width === Theme.borderWidthFocus && Qt.colorEqual(swatch.border.color, Theme.primary), 5000)
        mouseClick(swatch)
        tryCompare(dialog, "visible", true, 5000)
        compare(dialog.colorToHex(dialog.selectedColor), "#ff123456")
        dialog.reject()
        tryCompare(dialog, "visible", false, 5000)
        compare(callsNamed("setBackground"), [])

        mouseClick(swatch)
        tryCompare(dialog, "visible", true, 5000)
        dialog.selectedColor = Qt.rgba(1, 0, 0, 0.5)
        dialog.accept()
        tryCompare(dialog, "visible", false, 5000)
        compare(callsNamed("setBackground"), [[{ kind: "color", color: "#80ff0000" }]])
    }

    // A release sends the value the slider holds; a stored strength outside 1 .. 100 shows at 20 or 100.
    function test_blurStrength_data() {
        return [
            { tag: "inside the range", stored: 35, shown: 35 },
            { tag: "zero", stored: 0, shown: 20 },
            { tag: "missing", stored: undefined, shown: 20 },
            { tag: "above the range", stored: 150, shown: 100 }
        ]
    }

    function test_blurStrength(data) {
        const tab = makeTab()
        const background = { kind: "blur", color: "#ff000000" }
        if (data.stored !== undefined)
            background.blurStrength = data.stored
        EditorState._background = background
        const slider = part(tab, "blurSlider")
        waitForRendering(slider)
        compare(slider.value, data.shown)
        compare(slider.valueFormatter(20.4), "20")
        compare(slider.valueFormatter(20.6), "21")
        // The handle glides to a new value: aim at where it comes to rest.
        const handle = slider.handle
        const x = slider.leftPadding + slider.visualPosition * (slider.availableWidth - handle.width) + handle.width / 2
        const y = slider.height / 2
        tryCompare(handle, "x", x - handle.width / 2, 5000)
        mousePress(slider, x, y)
        verify(slider.pressed)
        compare(callsNamed("setBackground"), [])
        mouseRelease(slider, x, y)
        const sent = callsNamed("setBackground")
        compare(sent.length, 1)
        compare(sent[0][0].kind, "blur")
        compare(sent[0][0].blurStrength, data.shown)
    }

    function test_updates() {
        const tab = makeTab()
        const names = ["updatesCaption", "updateSwitch", "checkRow"]
        verify(names.every(name => part(tab, name).visible))
        const toggle = part(tab, "updateSwitch")
        compare(toggle.checked, true)
        mouseClick(toggle)
        compare(Updates.enabled, false)
        Updates.enabled = true
        compare(toggle.checked, true)

        const button = part(tab, "checkNowButton")
        const status = part(tab, "updateStatus")
        compare(button.text, "Check now")
        compare(status.text, "Ornik 0.1.1")
        mouseClick(button)
        compare(Updates._calls.filter(call => call.name === "checkNow").length, 1)
        Updates._checking = true
        compare(button.text, "Checking…")
        verify(!button.enabled)
        Updates._checking = false
        Updates._status = "Ornik 0.1.1 is the latest version."
        compare(button.text, "Check now")
        verify(button.enabled)
        compare(status.text, "Ornik 0.1.1 is the latest version.")
        compare(status.width, part(tab, "checkRow").width - button.width - 6)

        Updates._supported = false
        verify(names.every(name => !part(tab, name).visible))
    }
}
