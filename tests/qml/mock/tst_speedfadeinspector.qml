import QtQuick
import QtTest
import Ornik
import OrnikTest

// The speed tab on the mock controller, hosted in a window that offers the main window's
// openSpeedCurve and records it: what shows per clip kind, the speed presets, slider and readout with
// and without a speed curve, reverse, the fade buttons, sliders, readouts and curve box, and the calls
// each control makes. Clip (1, 2) is selected.
TestCase {
    id: testCase
    name: "SpeedFadeInspector"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: hostComponent
        Window {
            property alias inspector: hostedInspector
            property var calls: []
            function openSpeedCurve(track, clip) { calls = calls.concat([{ name: "openSpeedCurve", args: [track, clip] }]) }
            width: 360
            height: 720
            visible: true
            color: Theme.panelBackground
            SpeedFadeInspector { id: hostedInspector; x: 16; y: 16; width: 320 }
        }
    }

    readonly property var presetFactors: [0.25, 0.5, 1, 2, 4]

    function init() {
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState._selectedClipData = { kind: "video", speed: 1, duration: 3, fadeIn: 0, fadeOut: 0, fadeCurve: "smooth" }
        EditorState._calls = []
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        TestEnvironment.holdWindowActive(host.contentItem)
        return host
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function shown(item, name) {
        const found = part(item, name)
        return found.visible && found.width > 0 && found.height > 0
    }

    function edits(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function litPresets(inspector) {
        return presetFactors.filter(factor => part(inspector, "preset_" + factor).selected)
    }

    readonly property var speedParts: ["speedHeading", "customSpeedRow", "speedPresets", "speedSlider", "speedReadout",
                                       "reverseChip"]
    readonly property var fadeParts: ["fadeSeparator", "fadeHeading", "fadeButtons", "fadeInReadout", "fadeInSlider",
                                      "fadeOutReadout", "fadeOutSlider", "fadeStyleLabel", "fadeCurveCombo"]

    function test_kinds_data() {
        return ["video", "audio", "image", "text", "subtitle", "shape"].map(kind => ({ tag: kind, kind: kind }))
    }

    function test_kinds(data) {
        EditorState._selectedClipData = { kind: data.kind }
        const inspector = makeHost().inspector
        const media = data.kind === "video" || data.kind === "audio"
        const placeholder = part(inspector, "notAvailablePlaceholder")
        compare(placeholder.visible, !media)
        compare(placeholder.compact, true)
        compare(placeholder.glyph, Theme.icons.gauge)
        compare(placeholder.title, "Not available")
        compare(placeholder.hint, "Speed applies to video and audio clips.")
        for (const name of speedParts)
            compare(shown(inspector, name), media, name)
        const order = (media ? speedParts : ["notAvailablePlaceholder"]).concat(fadeParts)
        // The column has placed its children.
        waitForRendering(inspector)
        const ys = order.map(name => {
            verify(shown(inspector, name), name + " shown")
            return part(inspector, name).mapToItem(inspector, 0, 0).y
        })
        for (let i = 1; i < ys.length; ++i)
            verify(ys[i] > ys[i - 1], order[i] + " below " + order[i - 1])
        compare(part(inspector, "fadeHeading").text, data.kind === "audio" ? "Fade in / out (volume)" : "Fade in / out")
        compare(inspector.height, part(inspector, "speedColumn").height)
        compare(part(inspector, "speedHeading").text, "Playback speed")
        compare(part(inspector, "customSpeedButton").text, "Custom speed…")
        compare(presetFactors.map(factor => part(inspector, "preset_" + factor).text), ["0.25×", "0.5×", "1×", "2×", "4×"])
        compare(part(inspector, "fadeCurveCombo").count, 3)
    }

    // The map's speed and reverse in the chips, the slider and the readout, without a speed curve.
    function test_speedShown_data() {
        return [
            { tag: "no speed field", clip: { kind: "video" }, lit: [1], slider: 1, readout: "1.00×" },
            { tag: "speed 0", clip: { kind: "video", speed: 0 }, lit: [1], slider: 1, readout: "1.00×" },
            { tag: "0.3", clip: { kind: "audio", speed: 0.3 }, lit: [], slider: 0.3, readout: "0.30×" },
            { tag: "0.995 lights 1×", clip: { kind: "video", speed: 0.995 }, lit: [1], slider: 0.995, readout: "0.99×" },
            { tag: "2 reversed", clip: { kind: "video", speed: 2, reverse: true }, lit: [2], slider: 2,
              readout: "2.00× (reversed)", reversed: true },
            { tag: "4", clip: { kind: "audio", speed: 4 }, lit: [4], slider: 4, readout: "4.00×" },
        ]
    }

    function test_speedShown(data) {
        EditorState._selectedClipData = data.clip
        const inspector = makeHost().inspector
        compare(litPresets(inspector), data.lit)
        const slider = part(inspector, "speedSlider")
        fuzzyCompare(slider.value, data.slider, 1e-9)
        compare([slider.from, slider.to, slider.stepSize], [0.25, 4, 0.05])
        verify(slider.enabled)
        compare(part(inspector, "speedReadout").text, data.readout)
        compare(part(inspector, "reverseChip").selected, !!data.reversed)
        verify(!shown(inspector, "removeCurveChip"))
        for (const factor of presetFactors)
            verify(part(inspector, "preset_" + factor).enabled)
    }

    function test_speedCurve_data() {
        return [
            { tag: "forward", reverse: false, readout: "Custom speed" },
            { tag: "reversed", reverse: true, readout: "Custom speed (reversed)" },
        ]
    }

    // A curve sets the rate: the constant-speed controls are off and nothing reads as chosen.
    function test_speedCurve(data) {
        EditorState._selectedClipData = { kind: "video", speed: 2, hasSpeedCurve: true, reverse: data.reverse }
        const host = makeHost()
        const inspector = host.inspector
        const chip = part(inspector, "removeCurveChip")
        verify(shown(inspector, "removeCurveChip"))
        compare(chip.text, "Custom speed active — remove")
        compare(chip.selected, true)
        compare(litPresets(inspector), [])
        for (const factor of presetFactors)
            verify(!part(inspector, "preset_" + factor).enabled)
        const slider = part(inspector, "speedSlider")
        verify(!slider.enabled)
        compare(slider.value, 2, "the slider still stands at the constant speed")
        compare(part(inspector, "speedReadout").text, data.readout)
        verify(part(inspector, "reverseChip").enabled)
        verify(part(inspector, "customSpeedButton").enabled)
        verify(part(inspector, "fadeInButton").enabled)

        mouseClick(part(inspector, "customSpeedButton"))
        compare(host.calls, [{ name: "openSpeedCurve", args: [1, 2] }])
        mouseClick(chip)
        compare(edits("clearClipSpeedCurve"), [[1, 2]])
        // The controller hands back the clip without its curve.
        EditorState._selectedClipData = { kind: "video", speed: 2, hasSpeedCurve: false, reverse: data.reverse }
        verify(!shown(inspector, "removeCurveChip"))
        verify(slider.enabled)
        compare(litPresets(inspector), [2])
    }

    function test_presetsAndReverse() {
        EditorState._selectedClipData = { kind: "audio", speed: 2, reverse: true }
        const inspector = makeHost().inspector
        for (const factor of presetFactors)
            mouseClick(part(inspector, "preset_" + factor))
        compare(edits("setClipSpeed"), presetFactors.map(factor => [1, 2, factor]))
        mouseClick(part(inspector, "reverseChip"))
        EditorState._selectedClipData = { kind: "audio", speed: 2, reverse: false }
        mouseClick(part(inspector, "reverseChip"))
        compare(edits("setClipReverse"), [[1, 2, false], [1, 2, true]])
    }

    // Each slider drag is one bracket with its own undo text; the handle goes back to the stored value.
    function test_sliderBrackets_data() {
        return [
            { tag: "speed", slider: "speedSlider", undo: "Speed changed", setter: "previewSetClipSpeed", stored: 1 },
            { tag: "fade in", slider: "fadeInSlider", undo: "Adjust fade", setter: "previewSetClipFade", stored: 0.5 },
            { tag: "fade out", slider: "fadeOutSlider", undo: "Adjust fade", setter: "previewSetClipFade", stored: 1.5 },
        ]
    }

    function test_sliderBrackets(data) {
        EditorState._selectedClipData = { kind: "video", speed: 1, duration: 3, fadeIn: 0.5, fadeOut: 1.5 }
        const inspector = makeHost().inspector
        const slider = part(inspector, data.slider)
        compare(slider.value, data.stored)
        mouseDrag(slider, slider.width * 0.1, slider.height / 2, slider.width * 0.5, 0)
        compare(edits("beginPreviewDrag"), [[data.undo]])
        compare(edits("commitPreviewDrag").length, 1)
        const writes = edits(data.setter)
        verify(writes.length > 0, "live writes")
        const last = writes[writes.length - 1]
        compare(last.slice(0, 2), [1, 2])
        if (data.tag === "speed") {
            compare(last.length, 3)
            verify(last[2] > 1.5)
            // Dragged speeds move in whole steps from the bottom of the range.
            for (const write of writes)
                fuzzyCompare(Math.round((write[2] - 0.25) / 0.05) * 0.05 + 0.25, write[2], 1e-6)
        } else if (data.tag === "fade in") {
            verify(last[2] > 1, "the dragged fade in")
            compare(last[3], 1.5, "the stored fade out")
        } else {
            compare(last[2], 0.5, "the stored fade in")
            verify(last[3] > 1.5, "the dragged fade out")
        }
        // The mock stored nothing: the handle is back on the map's value.
        fuzzyCompare(slider.value, data.stored, 1e-9)

        // A press without a move is still one bracket.
        EditorState._calls = []
        mousePress(slider, slider.width * 0.9, slider.height / 2)
        mouseRelease(slider, slider.width * 0.9, slider.height / 2)
        compare(edits("beginPreviewDrag"), [[data.undo]])
        compare(edits("commitPreviewDrag").length, 1)
        fuzzyCompare(slider.value, data.stored, 1e-9)
    }

    function test_fadeButtons_data() {
        return [
            { tag: "none", clip: { kind: "text", duration: 3 }, readouts: ["Fade in: 0.00s", "Fade out: 0.00s"],
              clear: false, sent: [[1, 2, 0.5, 0], [1, 2, 0, 0.5]] },
            { tag: "3 s with a 2.8 s fade out", clip: { kind: "video", duration: 3, fadeOut: 2.8 },
              readouts: ["Fade in: 0.00s", "Fade out: 2.80s"], clear: true, sent: [[1, 2, 0.5, 2.8], [1, 2, 0, 0.5], [1, 2, 0, 0]] },
            { tag: "both", clip: { kind: "audio", duration: 10, fadeIn: 1.25, fadeOut: 0.5 },
              readouts: ["Fade in: 1.25s", "Fade out: 0.50s"], clear: true,
              sent: [[1, 2, 0.5, 0.5], [1, 2, 1.25, 0.5], [1, 2, 0, 0]] },
        ]
    }

    function test_fadeButtons(data) {
        EditorState._selectedClipData = data.clip
        const inspector = makeHost().inspector
        compare([part(inspector, "fadeInReadout").text, part(inspector, "fadeOutReadout").text], data.readouts)
        const clear = part(inspector, "clearFadesButton")
        compare(clear.enabled, data.clear)
        compare(clear.variant, "ghost")
        mouseClick(part(inspector, "fadeInButton"))
        mouseClick(part(inspector, "fadeOutButton"))
        mouseClick(clear)
        compare(edits("setClipFade"), data.sent)
    }

    function test_fadeRange_data() {
        return [
            { tag: "0.4 s", duration: 0.4, max: 0.4 },
            { tag: "0.05 s", duration: 0.05, max: 0.1 },
            { tag: "no duration", duration: undefined, max: 1 },
            { tag: "12 s", duration: 12, max: 12 },
        ]
    }

    function test_fadeRange(data) {
        const clip = { kind: "image" }
        if (data.duration !== undefined)
            clip.duration = data.duration
        EditorState._selectedClipData = clip
        const inspector = makeHost().inspector
        for (const name of ["fadeInSlider", "fadeOutSlider"]) {
            const slider = part(inspector, name)
            compare([slider.from, slider.to, slider.stepSize], [0, data.max, 0.05], name)
        }
    }

    function test_fadeCurve_data() {
        return [
            { tag: "linear", curve: "linear", row: 0, text: "Linear" },
            { tag: "smooth", curve: "smooth", row: 1, text: "Smooth" },
            { tag: "equalPower", curve: "equalPower", row: 2, text: "Natural" },
            { tag: "absent", curve: undefined, row: 1, text: "Smooth" },
            { tag: "unknown", curve: "wobbly", row: 0, text: "Linear" },
        ]
    }

    function test_fadeCurve(data) {
        const clip = { kind: "audio" }
        if (data.curve !== undefined)
            clip.fadeCurve = data.curve
        EditorState._selectedClipData = clip
        const inspector = makeHost().inspector
        const combo = part(inspector, "fadeCurveCombo")
        compare(combo.currentIndex, data.row)
        compare(combo.displayText, data.text)
        // A chosen row sends its id, also the row already current.
        for (let row = 0; row < 3; ++row)
            combo.activated(row)
        compare(edits("setClipFadeCurve"), [[1, 2, "linear"], [1, 2, "smooth"], [1, 2, "equalPower"]])
        // The box follows what the controller stores.
        EditorState._selectedClipData = { kind: "audio", fadeCurve: "equalPower" }
        compare(combo.currentIndex, 2)
    }
}
