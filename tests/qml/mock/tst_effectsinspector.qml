import QtQuick
import QtTest
import Ornik
import OrnikTest

// The effects tab on the mock controller, hosted in a window that offers the main window's add-on
// manager and records its calls: the empty state against the keyframing block, the face section per
// clip kind and per state of the face engine and the scan, the cards with their switch and keyframe
// rows, and the calls every control makes. Clip (1, 2) is selected.
TestCase {
    id: testCase
    name: "EffectsInspector"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: hostComponent
        Window {
            property alias inspector: hostedInspector
            property var calls: []
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            width: 360
            height: 760
            visible: true
            color: Theme.panelBackground
            EffectsInspector { id: hostedInspector; x: 16; y: 16; width: 320 }
        }
    }

    SignalSpy {
        id: browseSpy
        signalName: "browseEffectsRequested"
    }

    function param(key, label, min, max, value, extra) {
        return Object.assign({ key: key, prop: "fx.0." + key, label: label, min: min, max: max, isBoolean: false,
                               value: value, keyframes: { points: [] } }, extra || {})
    }

    // "Glow" with a 0 to 1 amount and a switch; "Blur" with a 0 to 100 radius.
    function twoEffects() {
        return [
            { catalogId: "glow", label: "Glow", compositorOnly: false,
              params: [param("amount", "Amount", 0, 1, 0.25), param("soft", "Soft", 0, 1, true, { isBoolean: true })] },
            { catalogId: "blur", label: "Blur", compositorOnly: false,
              params: [param("radius", "Radius", 0, 100, 12, { prop: "fx.1.radius" })] },
        ]
    }

    function init() {
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState.playheadSeconds = 0
        EditorState.autoKeyEnabled = false
        EditorState._keyframeAnswers.values = {}
        EditorState._faceDetecting = false
        EditorState._faceDetectProgress = 0
        EditorState._faceDetectStatus = ""
        EditorState._selectedClipData = { kind: "video", hasFaceTrack: false, effects: [] }
        faceEngine(true, true)
        EditorState._calls = []
        Addons._calls = []
        browseSpy.clear()
    }

    function faceEngine(model, runtime) {
        EditorState._effectAnswers.faceDetectionAvailable = model
        Addons._runtimeAvailable = runtime
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        TestEnvironment.holdWindowActive(host.contentItem)
        // The columns have placed their children.
        waitForRendering(host.contentItem)
        browseSpy.target = host.inspector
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

    // The card items of the inspector, top to bottom.
    function cards(inspector) {
        const column = part(inspector, "effectsColumn")
        verify(waitForItemPolished(column))
        const found = []
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].objectName === "effectCard")
                found.push(column.children[i])
        }
        return found.sort((a, b) => a.y - b.y)
    }

    function paramBlocks(card) {
        verify(waitForItemPolished(card))
        const found = []
        for (let i = 0; i < card.children.length; ++i) {
            if (card.children[i].objectName === "effectParam")
                found.push(card.children[i])
        }
        return found.sort((a, b) => a.y - b.y)
    }

    function test_emptyAndFilled_data() {
        return [{ tag: "no effects", effects: [] }, { tag: "absent list", effects: undefined },
                { tag: "two effects", effects: twoEffects() }]
    }

    // Without effects: the empty state, whose button asks for the library; with effects: the hint and
    // the chip, and a card per effect.
    function test_emptyAndFilled(data) {
        EditorState._selectedClipData = { kind: "image", effects: data.effects }
        const inspector = makeHost().inspector
        const filled = !!data.effects && data.effects.length > 0
        compare(shown(inspector, "noEffectsState"), !filled)
        compare(shown(inspector, "keyframingBlock"), filled)
        compare(shown(inspector, "autoKeyChip"), filled)
        compare(cards(inspector).length, filled ? 2 : 0)
        verify(!shown(inspector, "faceSection"), "no face section for an image clip")
        compare(inspector.height, part(inspector, "effectsColumn").height)
        if (!filled) {
            const state = part(inspector, "noEffectsState")
            compare(state.glyph, Theme.icons.wand)
            compare(state.title, "No effects yet")
            compare(state.hint, "Drag a preset from the Effects library onto this clip, or click a preset card.")
            compare(state.actionText, "Browse effects")
            mouseClick(part(state, "action"))
            compare(browseSpy.count, 1)
            compare(EditorState._calls.filter(call => call.name !== "faceDetectionAvailable").length, 0)
        } else {
            compare(part(inspector, "keyframingHint").text,
                    "Move to a time and click the diamond to add a keyframe there, then set its value. With Auto keyframes on, dragging a slider also creates them.")
            compare(part(inspector, "autoKeyChip").text, "Auto keyframes")
        }
    }

    function test_faceSectionKinds_data() {
        return ["video", "image", "audio", "text", "subtitle", "shape", ""].map(kind => ({ tag: kind || "nothing", kind: kind }))
    }

    function test_faceSectionKinds(data) {
        EditorState._selectedClipData = data.kind === "" ? ({}) : ({ kind: data.kind })
        const inspector = makeHost().inspector
        compare(shown(inspector, "faceSection"), data.kind === "video")
    }

    // Which rows the face section shows per engine, face track and scan, and their texts.
    function test_faceStates_data() {
        return [
            { tag: "ready, no track", model: true, runtime: true, track: false, detecting: false,
              rows: ["faceHint", "detectFacesButton"], scan: "Detect faces…", variant: "secondary" },
            { tag: "ready, with track", model: true, runtime: true, track: true, detecting: false,
              rows: ["detectFacesButton", "clearFaceTrackButton"], scan: "Re-detect faces", variant: "ghost" },
            { tag: "scanning", model: true, runtime: true, track: true, detecting: true,
              rows: ["faceStatus", "faceProgress", "cancelFacesButton"] },
            { tag: "model missing", model: false, runtime: true, track: false, detecting: false,
              rows: ["installFaceButton"], install: "Download face detection (about 5 MB)", kind: "face-model" },
            { tag: "model and engine missing", model: false, runtime: false, track: true, detecting: false,
              rows: ["installFaceButton"], install: "Install AI engine first", kind: "onnxruntime" },
            { tag: "model found, engine missing", model: true, runtime: false, track: false, detecting: false,
              rows: ["installFaceButton"], install: "Install AI engine first", kind: "onnxruntime" },
        ]
    }

    function test_faceStates(data) {
        faceEngine(data.model, data.runtime)
        EditorState._selectedClipData = { kind: "video", hasFaceTrack: data.track }
        EditorState._faceDetecting = data.detecting
        EditorState._faceDetectStatus = "Scanning frame 3 of 10…"
        EditorState._faceDetectProgress = 0.3
        const host = makeHost()
        const inspector = host.inspector
        compare(part(inspector, "faceCaption").text, "Face tracking")
        const all = ["faceHint", "detectFacesButton", "clearFaceTrackButton", "faceStatus", "faceProgress",
                     "cancelFacesButton", "installFaceButton"]
        for (const name of all)
            compare(shown(inspector, name), data.rows.indexOf(name) >= 0, name)
        if (data.scan) {
            const scan = part(inspector, "detectFacesButton")
            compare(scan.text, data.scan)
            compare(scan.variant, data.variant)
            compare(scan.width, inspector.width)
            mouseClick(scan)
            compare(edits("detectFacesForClip"), [[1, 2]])
        }
        if (data.track && !data.detecting && data.model && data.runtime) {
            compare(part(inspector, "clearFaceTrackButton").variant, "ghost")
            mouseClick(part(inspector, "clearFaceTrackButton"))
            compare(edits("clearFaceTrack"), [[1, 2]])
        }
        if (data.detecting) {
            compare(part(inspector, "faceStatus").text, "Scanning frame 3 of 10…")
            compare(part(inspector, "faceProgress").value, 0.3)
            mouseClick(part(inspector, "cancelFacesButton"))
            compare(edits("cancelFaceDetection"), [[]])
        }
        if (data.install) {
            const install = part(inspector, "installFaceButton")
            compare(install.text, data.install)
            compare(install.variant, "primary")
            mouseClick(install)
            compare(host.calls, [{ name: "openAddonManager", args: [data.kind] }])
        }
    }

    // A scan of one clip runs on: another video clip selected shows that scan, not a scan button.
    function test_scanFollowsSelection() {
        EditorState._faceDetecting = true
        EditorState._faceDetectStatus = "Getting ready…"
        const inspector = makeHost().inspector
        EditorState._selectedClip = 0
        EditorState._selectedClipData = { kind: "video", hasFaceTrack: false }
        verify(shown(inspector, "cancelFacesButton"))
        compare(part(inspector, "faceStatus").text, "Getting ready…")
        verify(!shown(inspector, "detectFacesButton"))
        EditorState._faceDetecting = false
        verify(shown(inspector, "detectFacesButton"))
        verify(!shown(inspector, "cancelFacesButton"))
    }

    // The engine's answers are asked again only on the model's and the engine's announcements.
    function test_availabilityFollowsAddons() {
        faceEngine(false, true)
        const inspector = makeHost().inspector
        verify(shown(inspector, "installFaceButton"))
        faceEngine(true, true)
        Addons.kindChanged("fonts")
        verify(shown(inspector, "installFaceButton"), "another kind changes nothing")
        Addons.kindChanged("face-model")
        verify(!shown(inspector, "installFaceButton"))
        compare(part(inspector, "detectFacesButton").text, "Detect faces…")
        faceEngine(true, false)
        Addons.kindChanged("onnxruntime")
        compare(part(inspector, "installFaceButton").text, "Install AI engine first")
    }

    function test_autoKeyChip() {
        EditorState._selectedClipData = { kind: "image", effects: twoEffects() }
        const chip = part(makeHost().inspector, "autoKeyChip")
        compare(chip.selected, false)
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, true)
        compare(chip.selected, true)
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, false)
    }

    // The cards in order; a switch for the boolean parameter, a slider row for the numeric ones, set up
    // with the parameter's key, label, value, range and decimals.
    function test_cards() {
        const effects = twoEffects()
        effects[1].params[0].keyframes = { points: [{ seconds: 1, value: 20, easing: "linear", hold: false, corner: false,
                                                      custom: false, inDx: 0, inDy: 0, outDx: 0, outDy: 0 }] }
        EditorState._selectedClipData = { kind: "image", effects: effects }
        const host = makeHost()
        const shown2 = cards(host.inspector)
        compare(shown2.length, 2)
        compare(part(shown2[0], "effectName").text, "Glow")
        compare(part(shown2[1], "effectName").text, "Blur")
        const remove = part(shown2[0], "removeEffectButton")
        compare([remove.glyph, remove.variant, remove.buttonSize, remove.iconSize, remove.tooltip],
                [Theme.icons.x, "ghost", 22, 12, "Remove effect"])

        const glowBlocks = paramBlocks(shown2[0])
        compare(glowBlocks.length, 2)
        const amount = part(glowBlocks[0], "paramRow")
        compare(amount.propDef.key, "fx.0.amount")
        compare(amount.propDef.label, "Amount")
        compare(amount.propDef.def, 0.25)
        compare(amount.propDef.decimals, 2)
        compare(amount.useSlider, true)
        compare([amount.sliderFrom, amount.sliderTo], [0, 1])
        compare(amount.keyframeList.length, 0)
        compare(part(amount, "valueReadout").text, "0.25")
        verify(!shown(glowBlocks[0], "paramSwitch"))
        verify(!findChild(glowBlocks[1], "paramRow"), "no keyframe row for a switch")
        compare(part(glowBlocks[1], "switchLabel").text, "Soft")
        compare(part(glowBlocks[1], "switchReadout").text, "On")
        compare(part(glowBlocks[1], "paramSwitch").checked, true)

        const radius = part(paramBlocks(shown2[1])[0], "paramRow")
        compare(radius.propDef.key, "fx.1.radius")
        compare(radius.propDef.decimals, 1)
        compare(radius.keyframeList.length, 1)
        waitForRendering(host.contentItem)
        grabImage(host.contentItem).save(TestEnvironment.artifactPath("effects-inspector-mock-cards.png"))
    }

    function test_decimals_data() {
        return [
            { tag: "0 to 1", min: 0, max: 1, decimals: 2 },
            { tag: "-5 to 5", min: -5, max: 5, decimals: 1 },
            { tag: "0 to 100", min: 0, max: 100, decimals: 1 },
            { tag: "0 to 9.99", min: 0, max: 9.99, decimals: 2 },
            { tag: "reversed 10", min: 10, max: 0, decimals: 1 },
        ]
    }

    function test_decimals(data) {
        EditorState._selectedClipData = { kind: "image", effects: [{ label: "X", params: [param("p", "P", data.min, data.max, 0)] }] }
        const row = part(makeHost().inspector, "paramRow")
        compare(row.propDef.decimals, data.decimals)
    }

    // A boolean parameter without a stored value reads its default; the switch writes 1 or 0.
    function test_booleanSwitch_data() {
        return [{ tag: "default on", value: true, readout: "On", sent: 0 },
                { tag: "default off", value: false, readout: "Off", sent: 1 },
                { tag: "stored 0", value: 0, readout: "Off", sent: 1 }]
    }

    function test_booleanSwitch(data) {
        const effect = { label: "Glow", params: [param("soft", "Soft", 0, 1, data.value, { isBoolean: true })] }
        EditorState._selectedClipData = { kind: "image", effects: [{ label: "Other", params: [] }, effect] }
        const block = paramBlocks(cards(makeHost().inspector)[1])[0]
        compare(part(block, "switchReadout").text, data.readout)
        mouseClick(part(block, "paramSwitch"))
        compare(edits("setEffectParam"), [[1, 2, 1, "soft", data.sent]])
    }

    // Removing the first of two effects sends index 0; once the controller re-announces, the former
    // second card is the first and its rows use effect index 0.
    function test_removeFirst() {
        EditorState._selectedClipData = { kind: "image", effects: twoEffects() }
        const inspector = makeHost().inspector
        mouseClick(part(cards(inspector)[0], "removeEffectButton"))
        compare(edits("removeEffect"), [[1, 2, 0]])
        const rest = twoEffects()[1]
        rest.params[0].prop = "fx.0.radius"
        EditorState._selectedClipData = { kind: "image", effects: [rest] }
        const left = cards(inspector)
        compare(left.length, 1)
        compare(part(left[0], "effectName").text, "Blur")
        compare(part(left[0], "paramRow").propDef.key, "fx.0.radius")
        mouseClick(part(left[0], "removeEffectButton"))
        compare(edits("removeEffect"), [[1, 2, 0], [1, 2, 0]])
    }

    // An effect whose package is gone: its stored name, no parameter rows, still removable.
    function test_missingEntry() {
        EditorState._selectedClipData = { kind: "image", effects: [{ catalogId: "gone", label: "gpu" }] }
        const card = cards(makeHost().inspector)[0]
        compare(part(card, "effectName").text, "gpu")
        compare(paramBlocks(card).length, 0)
        mouseClick(part(card, "removeEffectButton"))
        compare(edits("removeEffect"), [[1, 2, 0]])
    }

    // A slider drag through the parameter's row is one bracket named after the parameter; the card
    // keeps its row while the clip data is announced again mid-drag.
    function test_sliderDragKeepsItsRow() {
        EditorState._selectedClipData = { kind: "image", effects: twoEffects() }
        const inspector = makeHost().inspector
        const row = part(cards(inspector)[0], "paramRow")
        const slider = part(row, "valueSlider")
        mousePress(slider, slider.width / 4, slider.height / 2)
        mouseMove(slider, slider.width / 2, slider.height / 2)
        const moved = twoEffects()
        moved[0].params[0].value = 0.5
        EditorState._selectedClipData = { kind: "image", effects: moved }
        mouseMove(slider, slider.width * 3 / 4, slider.height / 2)
        mouseRelease(slider, slider.width * 3 / 4, slider.height / 2)
        compare(part(cards(inspector)[0], "paramRow"), row, "the same row")
        compare(edits("beginPreviewDrag"), [["Edit Amount"]])
        compare(edits("commitPreviewDrag").length, 1)
        const writes = edits("previewSetClipKeyframe")
        verify(writes.length >= 2)
        compare(writes[0].slice(0, 3), [1, 2, "fx.0.amount"])
    }
}
