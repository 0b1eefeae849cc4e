import QtQuick
import QtTest
import Ornik
import OrnikTest

// The blending tab on the mock controller: what shows per clip kind, the mode shown from the clip map,
// the seven modes by label in the list, and the call a choice and the reset make. Clip (1, 2) is
// selected.
TestCase {
    id: testCase
    name: "BlendingInspector"
    when: windowShown
    visible: true
    width: 360
    height: 480

    Component {
        id: inspectorComponent
        BlendingInspector { x: 16; y: 16; width: 320 }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState._selectedClipData = { kind: "video", blendMode: "normal" }
        EditorState._calls = []
    }

    function makeInspector() {
        const inspector = createTemporaryObject(inspectorComponent, testCase)
        verify(inspector)
        return inspector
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

    function edits() {
        return EditorState._callsNamed("setClipBlendMode").map(call => call.args)
    }

    // As the controller after an edit: the new map, then tracksChanged().
    function store(map) {
        EditorState._selectedClipData = map
        EditorState.tracksChanged()
    }

    readonly property var blendParts: ["blendHeading", "blendDescription", "blendModeBox"]

    function test_kinds_data() {
        return ["video", "audio", "image", "text", "subtitle", "shape", ""].map(kind => ({ tag: kind || "no kind", kind: kind }))
    }

    function test_kinds(data) {
        EditorState._selectedClipData = data.kind ? { kind: data.kind } : ({})
        const inspector = makeInspector()
        const audio = data.kind === "audio"
        const placeholder = part(inspector, "videoOnlyPlaceholder")
        compare(placeholder.visible, audio)
        compare([placeholder.compact, placeholder.glyph, placeholder.title, placeholder.hint],
                [true, Theme.icons.film, "Video only", "This tab does not apply to audio clips."])
        for (const name of blendParts)
            compare(shown(inspector, name), !audio, name)
        compare(part(inspector, "resetBlendButton").visible, false, "no mode reads as normal")
        waitForRendering(inspector)
        compare(inspector.height, part(inspector, "contentCol").height)
        if (audio)
            return
        const ys = blendParts.map(name => part(inspector, name).mapToItem(inspector, 0, 0).y)
        verify(ys[0] < ys[1] && ys[1] < ys[2], "heading, description, box: " + ys)
        compare(part(inspector, "blendHeading").text, "How layers mix")
        compare(part(inspector, "blendDescription").text, "How this clip's colours combine with the tracks beneath it.")
        compare(part(inspector, "blendModeBox").tooltip, "How this clip blends with the layers below")
        compare(part(inspector, "blendModeBox").displayText, "Normal")
    }

    // The clip's mode in the box and the reset button; a missing or unknown id reads as row 0.
    function test_modeShown_data() {
        return [
            { tag: "no field", clip: { kind: "image" }, row: 0, text: "Normal", reset: false },
            { tag: "empty", clip: { kind: "text", blendMode: "" }, row: 0, text: "Normal", reset: false },
            { tag: "multiply", clip: { kind: "video", blendMode: "multiply" }, row: 1, text: "Multiply", reset: true },
            { tag: "screen", clip: { kind: "shape", blendMode: "screen" }, row: 2, text: "Screen", reset: true },
            { tag: "lighten", clip: { kind: "subtitle", blendMode: "lighten" }, row: 6, text: "Lighten", reset: true },
            { tag: "unknown id", clip: { kind: "video", blendMode: "dissolve" }, row: 0, text: "Normal", reset: true },
        ]
    }

    function test_modeShown(data) {
        EditorState._selectedClipData = data.clip
        const inspector = makeInspector()
        const box = part(inspector, "blendModeBox")
        compare(box.currentIndex, data.row)
        compare(box.displayText, data.text)
        compare(shown(inspector, "resetBlendButton"), data.reset)
    }

    // The list shows the seven labels in order; a picked row sends its id, and the box and the reset
    // button follow what the controller stores.
    function test_chooseAndReset() {
        const inspector = makeInspector()
        const box = part(inspector, "blendModeBox")
        compare(box.count, 7)
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const list = box.popup.contentItem
        const rows = [0, 1, 2, 3, 4, 5, 6].map(i => list.itemAtIndex(i))
        compare(rows.map(row => row.contentItem.text), ["Normal", "Multiply", "Screen", "Overlay", "Add", "Darken", "Lighten"])
        mouseClick(rows[2])
        tryCompare(box.popup, "visible", false)
        compare(edits(), [[1, 2, "screen"]])
        compare(box.displayText, "Screen")

        store({ kind: "video", blendMode: "screen" })
        compare(box.currentIndex, 2)
        const reset = part(inspector, "resetBlendButton")
        verify(shown(inspector, "resetBlendButton"))
        compare([reset.variant, reset.glyph, reset.text], ["ghost", Theme.icons.reset, "Reset to Normal"])
        mouseClick(reset)
        compare(edits(), [[1, 2, "screen"], [1, 2, "normal"]])

        store({ kind: "video", blendMode: "normal" })
        compare(box.currentIndex, 0)
        compare(reset.visible, false)
    }

    // Every row sends its id on activation, also the row that is current already.
    function test_everyChoiceIsSent() {
        const inspector = makeInspector()
        const box = part(inspector, "blendModeBox")
        for (let row = 0; row < 7; ++row) {
            box.currentIndex = row
            box.activated(row)
        }
        box.currentIndex = 0
        box.activated(0)
        compare(edits().map(args => args[2]), ["normal", "multiply", "screen", "overlay", "add", "darken", "lighten", "normal"])
        verify(edits().every(args => args[0] === 1 && args[1] === 2), "the selected clip")
    }

    // Switching from a video clip to an audio one hides the controls and shows the placeholder.
    function test_followsTheSelection() {
        EditorState._selectedClipData = { kind: "video", blendMode: "add" }
        const inspector = makeInspector()
        compare(part(inspector, "blendModeBox").displayText, "Add")
        EditorState._selectedClipData = { kind: "audio" }
        EditorState.selectionChanged()
        compare(part(inspector, "videoOnlyPlaceholder").visible, true)
        compare(part(inspector, "blendModeBox").visible, false)
        compare(part(inspector, "resetBlendButton").visible, false)
    }
}
