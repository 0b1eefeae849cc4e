import QtQuick
import QtTest
import Ornik
import OrnikTest

// The property keyframe row on the mock controller: the key at the playhead, value forms, the calls of
// each gesture in order, the looks and the refresh. Clip (1, 2) is selected, the playhead at 2.0 s.
TestCase {
    id: testCase
    name: "PropertyKeyframeRow"
    when: windowShown
    visible: true
    width: 400
    height: 200

    readonly property int desktopDark: 2
    readonly property var opacityDef: ({ key: "opacity", label: "Opacity", def: 1, decimals: 2 })

    Component {
        id: rowComponent
        PropertyKeyframeRow {
            x: 10
            y: 10
            width: 300
            propDef: testCase.opacityDef
            keyframeList: []
        }
    }

    TextInput {
        id: focusSink
        x: 10
        y: 150
        width: 100
        height: 20
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState.playheadSeconds = 2.0
        EditorState._keyframeAnswers.values = {}
        EditorState._keyframeAnswers.disabled = []
        EditorState._calls = []
    }

    function makeRow(properties) {
        const row = createTemporaryObject(rowComponent, testCase, properties || {})
        verify(row)
        return row
    }

    function part(row, name) {
        const item = findChild(row, name)
        verify(item, name)
        return item
    }

    function typeText(text) {
        for (const ch of text)
            keyClick(ch)
    }

    function key(seconds, easing, custom) {
        return { seconds: seconds, value: 0.5, easing: easing || "linear", custom: !!custom }
    }

    // The recorded calls other than the queries bindings make.
    function edits() {
        return EditorState._calls.filter(call => call.name !== "propertyValueAt"
                                         && call.name !== "clipPropertyKeyframesEnabled")
            .map(call => [call.name].concat(call.args))
    }

    function test_keyAtPlayhead_data() {
        return [
            { tag: "33,333 us away", keys: [2.033333], active: 2.033333 },
            { tag: "33,334 us away", keys: [2.033334], active: null },
            { tag: "1/64 s either side", keys: [1.984375, 2.015625], active: 1.984375 },
            { tag: "no keys", keys: [], active: null },
        ]
    }

    function test_keyAtPlayhead(data) {
        const row = makeRow({ keyframeList: data.keys.map(s => key(s)) })
        const button = part(row, "keyButton")
        if (data.active === null) {
            compare(row.activeKey, null)
            compare(button.glyph, "diamond-plus")
            compare(button.tooltip, "Add a keyframe for Opacity at the playhead")
        } else {
            compare(row.activeKey.seconds, data.active)
            compare(button.glyph, "diamond-minus")
            compare(button.tooltip, "Remove Opacity's keyframe at the playhead")
        }
        for (const mode of ["linear", "ease", "hold"])
            compare(part(row, "chip_" + mode).enabled, data.active !== null, mode)
    }

    function test_forms() {
        const percentRow = makeRow({ percent: true })
        compare(percentRow.formatValue(0.5), "50")
        compare(percentRow.displayReadout(0.5), "50%")
        compare(percentRow.formatValue(0.125), "13")
        compare(percentRow.parseInput("12.5"), 0.125)
        compare(part(percentRow, "unitLabel").text, "%")

        const pxRow = makeRow({ unit: "px", propDef: { key: "x", label: "X", def: 12.4, decimals: 0 } })
        compare(pxRow.displayReadout(12.4), "12px")
        compare(pxRow.formatValue(12.4), "12")
        compare(pxRow.parseInput("12px"), 12)
        compare(pxRow.parseInput("  -1.5e1 rest"), -15)
        verify(isNaN(pxRow.parseInput("abc")))
        verify(isNaN(pxRow.parseInput("")))
        const field = part(pxRow, "valueField")
        const unitLabel = part(pxRow, "unitLabel")
        compare(field.text, "12")
        compare(field.rightPadding, 22)
        verify(unitLabel.visible)
        compare(unitLabel.text, "px")
        const labelRight = unitLabel.mapToItem(field, unitLabel.width, 0).x
        fuzzyCompare(labelRight, field.width - 8, 0.5)

        const plainRow = makeRow({ propDef: { key: "rotation", label: "Rotation", def: 0 } })
        compare(part(plainRow, "valueField").rightPadding, 8)
        verify(!part(plainRow, "unitLabel").visible)

        // Without keys the value is `def`, and the controller is not asked for it.
        compare(pxRow.currentValue, 12.4)
        compare(EditorState._callsNamed("propertyValueAt").length, 0)
    }

    function test_fieldEntry() {
        const row = makeRow({ percent: true, keyframeList: [key(1)] })
        EditorState._keyframeAnswers.values.opacity = 0.5
        row.bumpValue()
        const field = part(row, "valueField")
        compare(field.text, "50")

        // Passing through the field writes nothing.
        mouseClick(field)
        verify(field.activeFocus)
        compare(row.editing, true)
        focusSink.forceActiveFocus()
        compare(row.editing, false)
        compare(edits(), [])

        mouseClick(field)
        field.selectAll()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_C)
        keyClick(Qt.Key_Return)
        compare(edits(), [], "a text without a number makes no call")
        compare(field.text, "50")

        field.selectAll()
        typeText("12.5")
        compare(row.liveValue, 0.125)
        keyClick(Qt.Key_Enter)
        compare(edits(), [["showKeyframeGraphProperty", "opacity"], ["setClipKeyframe", 1, 2, "opacity", 2.0, 0.125]])
        compare(row.editing, false)
        compare(field.text, "50", "the field shows the controller's value")

        // Leaving after Enter commits nothing more.
        focusSink.forceActiveFocus()
        compare(edits().length, 2)
    }

    function test_focusedFieldKeepsTypingAndCommitsOnLeave() {
        const row = makeRow({ keyframeList: [key(1)] })
        EditorState._keyframeAnswers.values.opacity = 0.25
        row.bumpValue()
        const field = part(row, "valueField")
        mouseClick(field)
        field.selectAll()
        typeText("0.7")
        EditorState.playheadSeconds = 3.0
        EditorState.tracksChanged()
        compare(field.text, "0.7")
        compare(row.displayedValue, 0.7)
        EditorState._keyframeAnswers.values.opacity = 0.4
        EditorState.selectedClipDataChanged()
        compare(field.text, "0.7")
        focusSink.forceActiveFocus()
        compare(edits(), [["showKeyframeGraphProperty", "opacity"], ["setClipKeyframe", 1, 2, "opacity", 3.0, 0.7]])
        compare(row.editing, false)
        compare(field.text, "0.40")
    }

    function test_sliderDrag() {
        const row = makeRow({ useSlider: true, keyframeList: [key(1)] })
        EditorState._keyframeAnswers.values.opacity = 0
        row.bumpValue()
        const slider = part(row, "valueSlider")
        const readout = part(row, "valueReadout")
        compare(slider.value, 0)
        compare(readout.text, "0.00")
        const y = slider.height / 2
        // On the handle's centre at the lower end, so that the press itself moves nothing.
        mousePress(slider, slider.leftPadding + slider.handle.width / 2, y)
        const moved = []
        for (const f of [0.5, 0.6, 0.7]) {
            mouseMove(slider, slider.width * f, y)
            moved.push(slider.value)
            compare(readout.text, Number(slider.value).toFixed(2), "the readout follows the pointer")
        }
        mouseRelease(slider, slider.width * 0.7, y)
        const expected = [["beginPreviewDrag", "Edit Opacity"]]
        for (const v of moved) {
            expected.push(["showKeyframeGraphProperty", "opacity"])
            expected.push(["previewSetClipKeyframe", 1, 2, "opacity", 2.0, v])
        }
        expected.push(["commitPreviewDrag"])
        compare(edits(), expected)
        compare(slider.value, 0, "the handle settles on the stored value")
        compare(row.editing, false)
    }

    function test_sliderPressWithoutMove() {
        const row = makeRow({ useSlider: true })
        const slider = part(row, "valueSlider")
        mousePress(slider, slider.width - 7, slider.height / 2)
        mouseRelease(slider, slider.width - 7, slider.height / 2)
        compare(EditorState._callsNamed("beginPreviewDrag").length, 1)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
        compare(slider.value, 1)
    }

    function test_pressedSliderKeepsHandle() {
        const row = makeRow({ useSlider: true, keyframeList: [key(1)] })
        EditorState._keyframeAnswers.values.opacity = 0.2
        row.bumpValue()
        const slider = part(row, "valueSlider")
        mousePress(slider, slider.width * 0.2, slider.height / 2)
        mouseMove(slider, slider.width * 0.8, slider.height / 2)
        const held = slider.value
        EditorState._keyframeAnswers.values.opacity = 0.6
        EditorState.playheadSeconds = 2.5
        compare(slider.value, held)
        compare(row.currentValue, 0.6)
        mouseRelease(slider, slider.width * 0.8, slider.height / 2)
        compare(slider.value, 0.6)
    }

    // A row that goes away mid-press commits its drag once; the release that follows adds nothing.
    function test_destroyedMidPress() {
        const row = rowComponent.createObject(testCase, { useSlider: true })
        const slider = part(row, "valueSlider")
        mousePress(slider, slider.width * 0.2, slider.height / 2)
        mouseMove(slider, slider.width * 0.6, slider.height / 2)
        compare(EditorState._callsNamed("beginPreviewDrag").length, 1)
        row.destroy()
        wait(0)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
        mouseRelease(testCase, 200, 30)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
    }

    function test_keyButton_data() {
        return [
            { tag: "remove the active key", keys: [key(2.01)],
              calls: [["showKeyframeGraphProperty", "opacity"], ["removeClipKeyframe", 1, 2, "opacity", 2.01]] },
            { tag: "add at the playhead", keys: [key(1)],
              calls: [["showKeyframeGraphProperty", "opacity"], ["setClipKeyframe", 1, 2, "opacity", 2.0, 0.75]] },
            { tag: "add the default without keys", keys: [],
              calls: [["showKeyframeGraphProperty", "opacity"], ["setClipKeyframe", 1, 2, "opacity", 2.0, 1]] },
        ]
    }

    function test_keyButton(data) {
        EditorState._keyframeAnswers.values.opacity = 0.75
        const row = makeRow({ keyframeList: data.keys })
        mouseClick(part(row, "keyButton"))
        compare(edits(), data.calls)
    }

    function test_chips_data() {
        return [
            { tag: "linear", key: key(2, "linear"), lit: "linear" },
            { tag: "easing missing", key: { seconds: 2, value: 0, custom: false }, lit: "linear" },
            { tag: "ease", key: key(2, "ease"), lit: "ease" },
            { tag: "hold", key: key(2, "hold"), lit: "hold" },
            { tag: "hand-shaped", key: key(2, "ease", true), lit: "" },
        ]
    }

    function test_chips(data) {
        const row = makeRow({ keyframeList: [data.key] })
        verify(row.activeKey !== null)
        compare(row.interpolationMode, data.lit)
        for (const mode of ["linear", "ease", "hold"]) {
            const chip = part(row, "chip_" + mode)
            compare(chip.selected, mode === data.lit, mode)
            compare(chip.height, 18)
        }
        for (const mode of ["hold", "ease", "linear"]) {
            EditorState._calls = []
            mouseClick(part(row, "chip_" + mode))
            compare(edits(), [["showKeyframeGraphProperty", "opacity"], ["setKeyframeInterpolation", 1, 2, "opacity", mode]])
        }
        compare(part(row, "chip_linear").tooltip, "Straight — changes at a steady rate between keyframes")
        compare(part(row, "chip_ease").tooltip, "Ease — accelerates out and decelerates in")
        compare(part(row, "chip_hold").tooltip, "Jump — holds the value until the next keyframe")
    }

    function test_diamondAndLabel() {
        const row = makeRow({ width: 300 })
        const diamond = part(row, "keyframeDiamond")
        const label = part(row, "propertyLabel")
        // The easing chips read their whole labels; the label zone takes the rest of the line.
        const chips = part(row, "easingChips")
        for (const mode of ["linear", "ease", "hold"]) {
            const chip = part(row, "chip_" + mode)
            verify(!chip.contentItem.truncated, chip.text + " is not elided")
            verify(chip.mapToItem(row, chip.width, 0).x <= row.width, chip.text + " inside the row")
        }
        verify(chips.width > 28 + 36 + 34 + 12)
        compare(part(row, "labelZone").width, 300 - 12 - chips.width - 12)
        compare(diamond.tooltip, "Opacity has no keyframes yet")
        verify(Qt.colorEqual(label.color, Theme.mutedForeground))
        compare(label.font.weight, Font.Normal)
        verify(Qt.colorEqual(diamond.accentColor, Theme.keyframeCurveColor("opacity")))

        row.keyframeList = [key(1)]
        compare(diamond.tooltip, "Turn off Opacity's keyframes — they are kept, but stop animating")
        verify(Qt.colorEqual(label.color, Theme.panelForeground))
        compare(label.font.weight, Font.Medium)
        mouseClick(diamond)
        compare(edits(), [["toggleClipPropertyKeyframesEnabled", 1, 2, "opacity"]])

        EditorState._keyframeAnswers.disabled = ["opacity"]
        EditorState.tracksChanged()
        compare(row.keyframesEnabled, false)
        compare(diamond.keysEnabled, false)
        compare(diamond.tooltip, "Turn Opacity's keyframes back on")
        verify(Qt.colorEqual(label.color, Theme.mutedForeground))
        compare(label.font.weight, Font.Normal)

        row.width = 100
        compare(part(row, "labelZone").width, 24)
        verify(label.width <= 24)
    }

    function test_refresh_data() {
        return [
            { tag: "playheadSecondsChanged", fire: () => { EditorState.playheadSeconds = 2.5 } },
            { tag: "tracksChanged", fire: () => EditorState.tracksChanged() },
            { tag: "selectedClipDataChanged", fire: () => EditorState.selectedClipDataChanged() },
            { tag: "new keyframeList", fire: (row) => { row.keyframeList = [key(1), key(3)] } },
        ]
    }

    function test_refresh(data) {
        const row = makeRow({ keyframeList: [key(1)] })
        const revision = row.valueRevision
        const asked = EditorState._callsNamed("clipPropertyKeyframesEnabled").length
        EditorState._keyframeAnswers.values.opacity = 0.35
        data.fire(row)
        verify(row.valueRevision > revision)
        verify(EditorState._callsNamed("clipPropertyKeyframesEnabled").length > asked, "asked again")
        compare(part(row, "valueField").text, "0.35")
    }
}
