import QtQuick
import QtTest
import Ornik
import OrnikTest

// The position tab on the mock controller: what shows per kind, the six rows and their ranges from the
// project size, the quarter-turn chips that follow the rotation at the playhead, the flip chips, the
// reset and the automatic keyframing chip. Clip (1, 2) is selected on a 1920 × 1080 project.
TestCase {
    id: testCase
    name: "TransformInspector"
    when: windowShown
    visible: true
    width: 400
    height: 900

    Component {
        id: inspectorComponent
        TransformInspector {
            width: 320
        }
    }

    SignalSpy {
        id: clipDataSpy
        target: EditorState
        signalName: "selectedClipDataChanged"
    }

    function init() {
        EditorState._untracked.projectWidth = 1920
        EditorState._untracked.projectHeight = 1080
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState.playheadSeconds = 0
        EditorState.autoKeyEnabled = false
        EditorState._keyframeAnswers.values = {}
        EditorState._keyframeAnswers.disabled = []
        EditorState._selectedClipData = { kind: "video", name: "clip" }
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

    function select(clipData) {
        EditorState._selectedClipData = clipData
    }

    function edits(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function litTurns(inspector) {
        return [0, 90, 180, -90].filter(angle => part(inspector, "turn_" + angle).selected)
    }

    function test_kinds_data() {
        return ["audio", "video", "image", "text", "subtitle", "shape"].map(kind => ({ tag: kind, kind: kind }))
    }

    function test_kinds(data) {
        select({ kind: data.kind })
        const inspector = makeInspector()
        const audio = data.kind === "audio"
        const placeholder = part(inspector, "audioPlaceholder")
        compare(placeholder.visible, audio)
        compare(part(inspector, "transformControls").visible, !audio)
        compare(inspector.height, part(inspector, "contentCol").height)
        compare(inspector.implicitHeight, inspector.height)
        if (audio) {
            compare(placeholder.compact, true)
            compare(placeholder.title, "Video only")
            compare(placeholder.hint, "This tab does not apply to audio clips.")
            compare(placeholder.width, inspector.width)
            verify(inspector.height < 120, "only the placeholder takes room")
            return
        }
        compare(part(inspector, "helpText").text,
                "Move to a time and click the diamond to add a keyframe there, then set its value. With Auto keyframes on, dragging a slider or the preview also creates them.")
        compare(part(inspector, "autoKeyChip").text, "Auto keyframes")
        const captions = { positionCaption: "Position (px)", sizeCaption: "Size (px)",
                           opacityRotationCaption: "Opacity & rotation", rotateCaption: "Rotate 90°", flipCaption: "Flip" }
        for (const name in captions)
            compare(part(inspector, name).text, captions[name])
        compare([0, 90, 180, -90].map(angle => part(inspector, "turn_" + angle).text), ["0°", "90°", "180°", "-90°"])
        compare(part(inspector, "flipH").text, "Flip H")
        compare(part(inspector, "flipV").text, "Flip V")
        compare(part(inspector, "resetButton").text, "Reset position & size")
        // Top to bottom in the order of the tab.
        const order = ["helpText", "autoKeyChip", "positionCaption", "row_x", "row_y", "sizeCaption", "row_width",
                       "row_height", "opacityRotationCaption", "row_opacity", "row_rotation", "rotateCaption",
                       "quarterTurns", "flipCaption", "flips", "resetButton"].map(name => part(inspector, name).y)
        for (let i = 1; i < order.length; ++i)
            verify(order[i] > order[i - 1], "item " + i + " below the one before")
        verify(inspector.height > 400)
    }

    function test_rows_data() {
        return [
            { tag: "x", row: "row_x", label: "X", from: -1920, to: 3840, readout: "0px", percent: false },
            { tag: "y", row: "row_y", label: "Y", from: -1080, to: 2160, readout: "0px", percent: false },
            { tag: "width", row: "row_width", label: "Width", from: 1, to: 3840, readout: "1920px", percent: false },
            { tag: "height", row: "row_height", label: "Height", from: 1, to: 2160, readout: "1080px", percent: false },
            { tag: "opacity", row: "row_opacity", label: "Opacity", from: 0, to: 1, readout: "100%", percent: true },
            { tag: "rotation", row: "row_rotation", label: "Angle", from: -180, to: 180, readout: "0.0°", percent: false },
        ]
    }

    function test_rows(data) {
        const inspector = makeInspector()
        const row = part(inspector, data.row)
        compare(row.propDef.key, data.tag)
        compare(row.propDef.label, data.label)
        compare(row.useSlider, true)
        compare(row.percent, data.percent)
        compare(row.width, part(inspector, "transformControls").width)
        const slider = part(row, "valueSlider")
        compare(slider.from, data.from)
        compare(slider.to, data.to)
        compare(part(row, "valueReadout").text, data.readout)
        compare(row.keyframeList, [])
        // A keyed value outside the range shows as it is.
        const points = [{ seconds: 0, value: -5000, easing: "linear", custom: false }]
        EditorState._keyframeAnswers.values[data.tag] = -5000
        select({ kind: "video", keyframes: { [data.tag]: { points: points } } })
        compare(row.keyframeList.length, 1)
        compare(row.keyframeList[0].value, -5000)
        compare(part(row, "valueReadout").text, data.percent ? "-500000%"
                : data.tag === "rotation" ? "-5000.0°" : "-5000px")
        compare(slider.value, data.from, "the handle rests at the nearer end")
    }

    // Missing pieces of the keyframes map give an empty list; a present list reaches the row.
    function test_keyframeLists_data() {
        const points = [{ seconds: 0.5, value: 40 }, { seconds: 1.5, value: 80 }]
        return [
            { tag: "no keyframes", clip: { kind: "video" }, count: 0 },
            { tag: "no entry", clip: { kind: "video", keyframes: { y: { points: points } } }, count: 0 },
            { tag: "no points", clip: { kind: "video", keyframes: { x: { enabled: true } } }, count: 0 },
            { tag: "null points", clip: { kind: "video", keyframes: { x: { points: null } } }, count: 0 },
            { tag: "points", clip: { kind: "video", keyframes: { x: { points: points } } }, count: 2 },
        ]
    }

    function test_keyframeLists(data) {
        select(data.clip)
        const inspector = makeInspector()
        const row = part(inspector, "row_x")
        compare(row.keyframeList.length, data.count)
        compare(row.animated, data.count > 0)
        if (data.count === 0)
            compare(part(row, "valueReadout").text, "0px")
    }

    function test_projectSize() {
        EditorState._untracked.projectWidth = 0
        EditorState._untracked.projectHeight = 0
        const inspector = makeInspector()
        compare(inspector.canvasW, 1)
        compare(inspector.canvasH, 1)
        const xSlider = part(part(inspector, "row_x"), "valueSlider")
        const widthSlider = part(part(inspector, "row_width"), "valueSlider")
        compare([xSlider.from, xSlider.to], [-1, 2])
        compare([widthSlider.from, widthSlider.to], [1, 2])
        compare(part(part(inspector, "row_width"), "valueReadout").text, "1px")

        // A new size is read on the next project announcement only.
        EditorState._untracked.projectWidth = 1280
        EditorState._untracked.projectHeight = 720
        compare(inspector.canvasW, 1)
        EditorState.tracksChanged()
        compare([inspector.canvasW, inspector.canvasH], [1280, 720])
        compare([xSlider.from, xSlider.to], [-1280, 2560])
        compare([widthSlider.from, widthSlider.to], [1, 2560])
        const ySlider = part(part(inspector, "row_y"), "valueSlider")
        compare([ySlider.from, ySlider.to], [-720, 1440])
        compare(inspector.propWidth.def, 1280)
        compare(inspector.propHeight.def, 720)
        compare(part(part(inspector, "row_width"), "valueReadout").text, "1280px")
        compare(part(part(inspector, "row_height"), "valueReadout").text, "720px")
        compare(part(part(inspector, "row_height"), "valueSlider").to, 1440)
    }

    function test_quarterTurnLit_data() {
        return [
            { tag: "89.6", rotation: 89.6, lit: [90] },
            { tag: "89.5", rotation: 89.5, lit: [] },
            { tag: "-89.7", rotation: -89.7, lit: [-90] },
            { tag: "180.4", rotation: 180.4, lit: [180] },
            { tag: "270", rotation: 270, lit: [] },
            { tag: "-180", rotation: -180, lit: [] },
            { tag: "absent", rotation: undefined, lit: [0] },
        ]
    }

    function test_quarterTurnLit(data) {
        const clip = { kind: "image" }
        if (data.rotation !== undefined)
            clip.rotationAtPlayhead = data.rotation
        select(clip)
        const inspector = makeInspector()
        compare(litTurns(inspector), data.lit)
    }

    // The controller announces a playhead move alone; the rotation is read afresh from the clip map.
    function test_quarterTurnFollowsPlayhead() {
        select({ kind: "video", rotationAtPlayhead: 0 })
        const inspector = makeInspector()
        compare(litTurns(inspector), [0])
        clipDataSpy.clear()
        EditorState._selectedClipData.rotationAtPlayhead = 90
        EditorState.playheadSeconds = 1.0
        compare(litTurns(inspector), [90])
        EditorState._selectedClipData.rotationAtPlayhead = 45
        EditorState.playheadSeconds = 1.5
        compare(litTurns(inspector), [])
        EditorState._selectedClipData.rotationAtPlayhead = -90
        EditorState.playheadSeconds = 2.0
        compare(litTurns(inspector), [-90])
        compare(clipDataSpy.count, 0, "only the playhead moved")
    }

    function test_quarterTurnClicks() {
        select({ kind: "video", rotationAtPlayhead: 90 })
        const inspector = makeInspector()
        for (const angle of [90, 0, 180, -90, 90])
            mouseClick(part(inspector, "turn_" + angle))
        compare(edits("setClipRotationSnap"), [[1, 2, 90], [1, 2, 0], [1, 2, 180], [1, 2, -90], [1, 2, 90]])
    }

    function test_flips_data() {
        return [
            { tag: "H on, V off", clip: { kind: "video", flipH: true, flipV: false }, selected: [true, false],
              h: [1, 2, false, false], v: [1, 2, true, true] },
            { tag: "both on", clip: { kind: "text", flipH: true, flipV: true }, selected: [true, true],
              h: [1, 2, false, true], v: [1, 2, true, false] },
            { tag: "absent", clip: { kind: "shape" }, selected: [false, false],
              h: [1, 2, true, false], v: [1, 2, false, true] },
        ]
    }

    function test_flips(data) {
        select(data.clip)
        const inspector = makeInspector()
        const flipH = part(inspector, "flipH")
        const flipV = part(inspector, "flipV")
        compare([flipH.selected, flipV.selected], data.selected)
        mouseClick(flipH)
        mouseClick(flipV)
        compare(edits("setClipFlip"), [data.h, data.v])
        // The chips follow the map the controller hands back.
        select({ kind: data.clip.kind, flipH: !data.selected[0], flipV: !data.selected[1] })
        compare([flipH.selected, flipV.selected], [!data.selected[0], !data.selected[1]])
    }

    function test_resetAndAutoKeyframes() {
        const inspector = makeInspector()
        mouseClick(part(inspector, "resetButton"))
        compare(edits("resetClipTransform"), [[1, 2]])

        const chip = part(inspector, "autoKeyChip")
        compare(chip.selected, false)
        EditorState.autoKeyEnabled = true
        compare(chip.selected, true)
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, false)
        compare(chip.selected, false)
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, true)
        compare(chip.selected, true)
        compare(EditorState._calls.filter(call => call.name.indexOf("Transform") >= 0 || call.name.indexOf("Flip") >= 0
                                          || call.name.indexOf("Rotation") >= 0).length, 1, "no other edit")
    }
}
