import QtQuick
import QtTest
import Ornik
import OrnikTest

// The keyframe lane on the timeline mock: a video clip from 1 s to 5 s animating x (three keys, the
// middle one with an out-handle), opacity (a hold key, then a second key) and a blur radius, at 100 px
// per second with snapping off. Covers the series model, the curve path, focus, key and tangent drags,
// double-click keys, chips and status, the resize grip and the beat layer.
TestCase {
    id: testCase
    name: "KeyframeGraph"
    when: windowShown
    visible: true
    width: 1000
    height: 520

    Component {
        id: laneComponent
        KeyframeGraph {
            width: 930
            pxPerSecond: 100
            contentWidth: 2000
            propertiesTab: "transform"
        }
    }

    function key(seconds, value, extra) {
        const point = { seconds: seconds, value: value, inDx: 0, inDy: 0, outDx: 0, outDy: 0, corner: false, hold: false }
        for (const name in (extra || {}))
            point[name] = extra[name]
        return point
    }

    function videoClip(extraXKey) {
        return {
            kind: "video", start: 1, duration: 4,
            keyframes: {
                x: { points: [key(1, 100), key(2, 200, extraXKey || { outDx: 0.3 }), key(3, 300)] },
                opacity: { points: [key(2, 0.2, { hold: true }), key(4, 1)] },
                rotation: { points: [key(1, 0)] }
            },
            effects: [{ catalogId: "blur", label: "Gaussian Blur", params: [
                { key: "radius", prop: "fx.0.radius", label: "Radius", min: 0, max: 50, value: 5,
                  keyframes: { points: [key(2, 10), key(3, 20)] } }] }]
        }
    }

    function select(clip) {
        EditorState._tracks = [{ type: clip.kind, clips: [clip], transitions: [] }]
        EditorState._selectedClipData = clip
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        EditorState.tracksChanged()
    }

    function init() {
        EditorState._tracks = []
        EditorState._selectedClipData = ({})
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._keyframeGraphHidden = []
        EditorState._keyframeAnswers.values = {}
        EditorState._keyframeAnswers.disabled = []
        EditorState._beatAnalysis = ({})
        EditorState._beatAnalysisRunning = false
        EditorState.beatGridVisible = false
        EditorState.onsetsVisible = false
        EditorState.snapEnabled = false
        EditorState.playheadSeconds = 0
        EditorState._calls = []
    }

    function makeLane(properties) {
        const lane = createTemporaryObject(laneComponent, testCase, properties || {})
        verify(lane)
        return lane
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function props(lane, list) { return (list || lane.series).map(s => s.prop) }
    function seriesOf(lane, prop) { return lane.allSeries.find(s => s.prop === prop) }
    // The recorded calls, without the queries that build the series.
    function callNames() {
        return EditorState._calls.map(c => c.name).filter(n => n !== "propertyValueAt" && n !== "clipPropertyKeyframesEnabled")
    }
    function chip(lane, prop) {
        const chips = part(lane, "seriesChips")
        return chips.itemAt(lane.allSeries.findIndex(s => s.prop === prop))
    }
    // Clicks a chip once the flow has placed the rebuilt chips side by side.
    function clickChip(lane, prop) {
        const chips = part(lane, "seriesChips")
        tryVerify(() => {
            for (let i = 1; i < chips.count; ++i) {
                if (chips.itemAt(i).x <= chips.itemAt(i - 1).x && chips.itemAt(i).y <= chips.itemAt(i - 1).y)
                    return false
            }
            return true
        }, 5000, "chips placed")
        mouseClick(chip(lane, prop))
    }

    // Graph coordinates of a key of a drawn series.
    function keyPoint(lane, prop, index) {
        const s = lane.series.find(item => item.prop === prop)
        return Qt.point(lane.xForSeconds(s.points[index].seconds), lane.yForValue(s.points[index].value, s))
    }

    // Press at `from` in `area`, then move by each travel in window terms (the item may move meanwhile).
    function drag(area, from, moves) {
        const origin = area.mapToItem(testCase, from.x, from.y)
        mousePress(testCase, origin.x, origin.y)
        for (const move of moves)
            mouseMove(testCase, origin.x + move[0], origin.y + move[1], -1, Qt.LeftButton)
        const last = moves[moves.length - 1]
        mouseRelease(testCase, origin.x + last[0], origin.y + last[1])
    }

    function test_seriesModelAndVisibility() {
        select(videoClip())
        const lane = makeLane()
        // A single key at the clip's start is a static value, not an animation.
        compare(props(lane, lane.allSeries), ["x", "opacity", "fx.0.radius"])
        compare(lane.allSeries.map(s => s.label), ["X", "Op", "Rad"])
        compare(seriesOf(lane, "x").color, Theme.keyframeCurveColor("x"))
        compare(lane.height, 88)
        compare(lane.focusedIndex, 0, "the first drawn series is focused by default")

        lane.propertiesTab = "speed"
        compare(lane.height, 0)
        lane.propertiesTab = "effects"
        compare(lane.height, 88)

        EditorState._keyframeGraphHidden = ["x", "opacity", "fx.0.radius"]
        compare(lane.series.length, 0)
        compare(lane.allSeries.length, 3, "hidden curves keep their chips")
        compare(lane.height, 88, "the lane stays open with every curve hidden")
        compare(lane.focusedIndex, -1)
        verify(part(lane, "clipSpan").visible)
        verify(part(lane, "keyframePlayhead").visible)

        EditorState._selectedTrack = -1
        compare(lane.allSeries.length, 0)
        compare(lane.implicitHeight, 0)
    }

    function test_seriesPerKind_data() {
        return [
            { tag: "audio: volume only", kind: "audio", expected: ["volume"] },
            { tag: "video: volume too", kind: "video", expected: ["x", "volume", "fx.0.radius"] },
            { tag: "image: no volume", kind: "image", expected: ["x", "fx.0.radius"] },
            { tag: "text: no volume", kind: "text", expected: ["x", "fx.0.radius"] },
            { tag: "shape: no volume", kind: "shape", expected: ["x", "fx.0.radius"] }
        ]
    }
    function test_seriesPerKind(data) {
        const clip = videoClip()
        clip.kind = data.kind
        clip.keyframes = { x: { points: [key(1, 0), key(2, 5)] }, volume: { points: [key(1, 1), key(3, 0.5)] } }
        // Unresolved effect keys: an index out of range, and a parameter the effect does not carry.
        clip.effects[0].params.push({ key: "gone", label: "Gone", min: 0, max: 1, value: 0, keyframes: { points: [] } })
        select(clip)
        const lane = makeLane()
        compare(props(lane, lane.allSeries), data.expected)
        verify(!lane.supportsProperty("fx.3.radius"))
        verify(!lane.supportsProperty("fx.0.missing"))
        verify(!lane.supportsProperty("fx.0"))
    }

    function test_valueRanges_data() {
        return [
            { tag: "fitted 100..300", prop: "x", values: [100, 300], base: 0, min: 90, max: 330 },
            { tag: "single key at 0", prop: "y", values: [0], base: 0, min: -1, max: 1 },
            { tag: "symmetric", prop: "x", values: [-50, 50], base: 0, min: -55, max: 55 },
            { tag: "unkeyed width", prop: "width", values: [], base: 1920, min: 1728, max: 2112 },
            { tag: "opacity", prop: "opacity", values: [5], base: 1, min: 0, max: 1 },
            { tag: "volume", prop: "volume", values: [5], base: 1, min: 0, max: 2 },
            { tag: "rotation", prop: "rotation", values: [720], base: 0, min: -180, max: 180 },
            { tag: "effect parameter", prop: "fx.0.radius", values: [80], base: 5, min: 0, max: 50 }
        ]
    }
    function test_valueRanges(data) {
        select(videoClip())
        const lane = makeLane()
        const range = lane.valueRangeFor(data.prop, data.values.map((v, i) => key(1 + i, v)), data.base)
        fuzzyCompare(range.min, data.min, 1e-9)
        fuzzyCompare(range.max, data.max, 1e-9)
    }

    function test_curvePath() {
        const clip = videoClip()
        clip.keyframes.y = { points: [key(3, 40)] }
        // An out-handle reaching 5 s past its key, beyond the next key at 3 s.
        clip.keyframes.x.points[1].outDx = 5
        clip.keyframes.x.points[1].outDy = 50
        select(clip)
        const lane = makeLane()
        const canvas = part(lane, "curveCanvas")
        const y = seriesOf(lane, "y")
        const level = lane.yForValue(40, y)
        compare(canvas.curveCommands(y, -1e9, 1e9), [["M", 100, level], ["L", 300, level], ["L", 500, level]],
                "a single key is a level line across the clip span")

        const op = seriesOf(lane, "opacity")
        const y0 = lane.yForValue(0.2, op), y1 = lane.yForValue(1, op)
        compare(canvas.curveCommands(op, -1e9, 1e9), [["M", 100, y0], ["L", 200, y0], ["L", 400, y0], ["L", 400, y1],
                                                        ["L", 500, y1]], "a hold key is a step")

        const x = seriesOf(lane, "x")
        const steps = canvas.curveCommands(x, -1e9, 1e9)
        compare(steps[3][0], "C")
        compare(steps[3][1], 300, "the control time is clamped into the segment")
        fuzzyCompare(steps[3][2], lane.yForValue(250, x), 1e-9)
        compare(steps[2], ["L", 200, lane.yForValue(200, x)], "a segment without handles is straight")

        // Segments outside the visible strip are skipped, not drawn.
        const clipped = canvas.curveCommands(x, 250, 1e9)
        compare(clipped[2][0], "M")

        const unkeyed = { prop: "width", points: [], baseValue: 1920, valueMin: 1728, valueMax: 2112 }
        const mid = lane.yForValue(1920, unkeyed)
        compare(canvas.curveCommands(unkeyed, -1e9, 1e9), [["M", 100, mid], ["L", 500, mid]])
        tryVerify(() => canvas.paintCount > 0, 5000)
    }

    function test_focusFollowsSelection() {
        select(videoClip())
        const lane = makeLane()
        lane.focusedProp = "opacity"
        compare(lane.focusedIndex, 1)
        const other = { kind: "video", start: 0, duration: 3, effects: [],
                        keyframes: { x: { points: [key(0, 1), key(1, 2)] }, rotation: { points: [key(0, 0), key(2, 90)] } } }
        select(other)
        compare(props(lane), ["x", "rotation"])
        compare(lane.focusedIndex, 0, "x takes the focus")
        compare(lane.focusedProp, "opacity")
        select(videoClip())
        compare(lane.focusedIndex, 1, "opacity is focused again")
    }

    function test_keyDrag() {
        select(videoClip())
        const lane = makeLane({ laneHeight: 188 })
        const graph = part(lane, "keyframeGraphArea")
        lane.focusedProp = "opacity"
        const start = keyPoint(lane, "x", 2)
        const xSeries = lane.series[0]
        const diamondsBefore = part(lane, "keyDiamonds").count
        compare(diamondsBefore, 7)
        mousePress(graph, start.x, start.y)
        compare(lane.focusedProp, "x", "a press focuses the key's series")
        compare(callNames(), [])
        mouseMove(graph, start.x - 150, start.y, -1, Qt.LeftButton)
        verify(lane.draggingKey)
        compare(EditorState._callsNamed("beginPreviewDrag").map(c => c.args), [["Move keyframe"]])
        let moves = EditorState._callsNamed("previewMoveClipKeyframe")
        compare(moves.length, 1)
        compare(moves[0].args.slice(0, 4), [0, 0, "x", 3])
        fuzzyCompare(moves[0].args[4], 1.5, 1e-9)
        fuzzyCompare(moves[0].args[5], 300, 1e-6)
        // Past its neighbour at 2 s, the drawn curve is sorted again at once.
        compare(part(lane, "curveCanvas").drawnPoints(xSeries).map(p => p.seconds), [1, 1.5, 2])

        // A live step re-announces the project; the drawn series and the diamond under the pointer stay.
        EditorState.tracksChanged()
        compare(lane.series[0], xSeries)
        compare(part(lane, "keyDiamonds").count, diamondsBefore)

        // Beyond the clip's end and above the fitted range: clamped to 5 s and to the range's top.
        mouseMove(graph, start.x + 400, start.y - 200, -1, Qt.LeftButton)
        moves = EditorState._callsNamed("previewMoveClipKeyframe")
        compare(moves.length, 2)
        fuzzyCompare(moves[1].args[3], 1.5, 1e-9, "the move addresses the key by its last time")
        fuzzyCompare(moves[1].args[4], 5, 1e-9)
        fuzzyCompare(moves[1].args[5], xSeries.valueMax, 1e-9)
        const diamond = part(lane, "keyDiamonds").itemAt(2)
        fuzzyCompare(diamond.x + diamond.width / 2, 500, 1e-6, "the diamond follows the key")
        // The controller's live project now holds the key at 5 s; the lane takes it up once released.
        const movedClip = videoClip()
        movedClip.keyframes.x.points[2] = key(5, xSeries.valueMax)
        EditorState._tracks = [{ type: "video", clips: [movedClip], transitions: [] }]
        EditorState._selectedClipData = movedClip
        compare(lane.series[0], xSeries)
        mouseRelease(graph, start.x + 400, start.y - 200)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
        compare(lane.series[0].points[2].seconds, 5)
        verify(lane.series[0].valueMax > xSeries.valueMax, "the range is fitted again with a new margin")
        verify(!lane.draggingKey)
        compare(lane.dragProp, "")
        compare(lane.dragIndex, -1)

        // Before the clip's start it stops at the first instant.
        EditorState._calls = []
        const first = keyPoint(lane, "x", 0)
        drag(graph, first, [[-60, 0]])
        fuzzyCompare(EditorState._callsNamed("previewMoveClipKeyframe")[0].args[4], 1, 1e-9)
    }

    function test_laneDestroyedMidDrag() {
        select(videoClip())
        const lane = makeLane()
        const graph = part(lane, "keyframeGraphArea")
        const at = keyPoint(lane, "x", 1)
        mousePress(graph, at.x, at.y)
        mouseMove(graph, at.x + 30, at.y, -1, Qt.LeftButton)
        verify(lane.draggingKey)
        lane.destroy()
        tryVerify(() => EditorState._callsNamed("commitPreviewDrag").length === 1, 5000, "the open drag is committed")
        mouseRelease(testCase, 10, 10)
    }

    // A clip with many keys makes diamonds only near the visible strip, and every key still counts.
    function test_manyKeysNearTheStrip() {
        const points = []
        for (let i = 0; i <= 100; ++i)
            points.push(key(i, i % 7))
        select({ kind: "video", start: 0, duration: 100, effects: [], keyframes: { x: { points: points } } })
        const lane = makeLane({ contentWidth: 10000 })
        const diamonds = part(lane, "keyDiamonds")
        compare(lane.keyCount, 101)
        compare(diamonds.count, 17, "keys from 0 s to 16 s")
        lane.contentX = 5000
        compare(diamonds.count, 25, "keys from 40 s to 64 s")
        lane.contentX = 5300
        compare(diamonds.itemAt(0).modelData.seconds, 40, "a scroll within a chunk keeps the diamonds")
    }

    function test_tapOnlyFocuses() {
        select(videoClip())
        const lane = makeLane()
        const graph = part(lane, "keyframeGraphArea")
        const at = keyPoint(lane, "opacity", 1)
        mousePress(graph, at.x, at.y)
        mouseMove(graph, at.x + 2, at.y + 1, -1, Qt.LeftButton)
        mouseRelease(graph, at.x + 2, at.y + 1)
        compare(lane.focusedProp, "opacity")
        compare(callNames(), [])
        // A double-click on a diamond adds no key on top of it.
        mouseDoubleClickSequence(graph, at.x, at.y)
        compare(EditorState._callsNamed("setClipKeyframe").length, 0)
    }

    function test_gripsExist() {
        select(videoClip())
        const lane = makeLane()
        compare(lane.tangentHandles.length, 0, "no grips in the overview height")
        lane.laneHeight = 140
        verify(lane.curveEditing)
        compare(lane.tangentHandles.map(g => [g.pointIndex, g.outgoing]), [[0, true], [1, false], [1, true], [2, false]])
        lane.focusedProp = "opacity"
        compare(lane.tangentHandles.map(g => [g.pointIndex, g.outgoing]), [[1, false]], "the hold key has none")
        const single = videoClip()
        single.keyframes = { y: { points: [key(2, 5)] } }
        single.effects = []
        select(single)
        compare(lane.tangentHandles.length, 0, "a single key has none")
    }

    function test_tangentDrag_data() {
        return [
            { tag: "smooth", corner: false },
            { tag: "corner", corner: true }
        ]
    }
    function test_tangentDrag(data) {
        select(videoClip({ outDx: 0.3, outDy: 0, corner: data.corner }))
        const lane = makeLane({ laneHeight: 188 })
        const graph = part(lane, "keyframeGraphArea")
        const s = lane.series[0]
        const keyAt = keyPoint(lane, "x", 1)
        // The unset in-handle of the middle key sits 0.12 s before it, level with it.
        const grip = Qt.point(lane.xForSeconds(2 - 0.12), keyAt.y)
        mousePress(graph, grip.x, grip.y)
        mouseMove(graph, grip.x - 20, grip.y + 30, -1, Qt.LeftButton)
        compare(EditorState._callsNamed("beginPreviewDrag").map(c => c.args), [["Edit keyframe curve"]])
        const call = EditorState._callsNamed("previewSetKeyframeTangents")[0].args
        compare(call.slice(0, 4), [0, 0, "x", 2])
        fuzzyCompare(call[4], -0.32, 1e-9, "0.12 s plus the pointer's travel")
        const inDy = lane.valueForY(keyAt.y + 30, s) - 200
        fuzzyCompare(call[5], inDy, 1e-6)
        fuzzyCompare(call[6], 0.3, 1e-9)
        fuzzyCompare(call[7], data.corner ? 0 : inDy / -0.32 * 0.3, 1e-6)
        compare(call[8], data.corner)
        compare(lane.dragTangentIndex, 1)
        fuzzyCompare(lane.dragTangentInDx, -0.32, 1e-9)
        mouseRelease(graph, grip.x - 20, grip.y + 30)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
        compare(lane.dragTangentIndex, -1)
        verify(!lane.draggingKey)
    }

    function test_outGripHeldAtItsKey() {
        select(videoClip())
        const lane = makeLane({ laneHeight: 188 })
        const graph = part(lane, "keyframeGraphArea")
        const keyAt = keyPoint(lane, "x", 0)
        const grip = Qt.point(lane.xForSeconds(1 + 0.12), keyAt.y)
        mousePress(graph, grip.x, grip.y)
        mouseMove(graph, grip.x - 50, grip.y - 10, -1, Qt.LeftButton)
        const call = EditorState._callsNamed("previewSetKeyframeTangents")[0].args
        compare(call[6], 0, "an out-handle does not reach back past its key")
        compare(call[4], 0)
        compare(call[5], 0, "the other side without reach gets no rise")
        const knob = part(lane, "tangentGrips").itemAt(0)
        compare(knob.dragDx, -50, "the grip follows the pointer")
        mouseRelease(graph, grip.x - 50, grip.y - 10)
    }

    function test_doubleClickAddsKey() {
        select(videoClip())
        EditorState._keyframeAnswers.values = { opacity: 0.2 }
        const lane = makeLane()
        lane.focusedProp = "opacity"
        const graph = part(lane, "keyframeGraphArea")
        mouseDoubleClickSequence(graph, 40, 20)
        compare(EditorState._callsNamed("propertyValueAt")[0].args, [0, 0, "opacity", 1, 1])
        compare(callNames(), ["showKeyframeGraphProperty", "setClipKeyframe"])
        compare(EditorState._callsNamed("setClipKeyframe")[0].args, [0, 0, "opacity", 1, 0.2],
                "at the clip's start, at the curve's own value")

        EditorState._keyframeGraphHidden = ["x", "opacity", "fx.0.radius"]
        EditorState._calls = []
        mouseDoubleClickSequence(graph, 250, 20)
        compare(EditorState._callsNamed("setClipKeyframe").length, 0, "nothing without a focused series")
    }

    function test_chips() {
        select(videoClip())
        EditorState._keyframeAnswers.disabled = ["opacity"]
        EditorState.tracksChanged()
        const lane = makeLane()
        const gutter = part(lane, "keyframeGutter")
        const opacityChip = chip(lane, "opacity")
        compare(opacityChip.opacity, 0.5)
        compare(opacityChip.tooltip, "Opacity (keyframes off) — click to hide this curve")
        const fxChip = chip(lane, "fx.0.radius")
        compare(fxChip.text, "Rad")
        compare(fxChip.tooltip, "Gaussian Blur · Radius — click to hide this curve")
        compare(chip(lane, "x").accentColor, Theme.keyframeCurveColor("x"))
        compare(part(lane, "keyframeStatus").text, "7 keyframe(s)")

        // Hiding the focused curve hands the focus to the first remaining one.
        lane.focusedProp = "x"
        clickChip(lane, "x")
        compare(EditorState._callsNamed("toggleKeyframeGraphPropertyVisible").map(c => c.args), [["x"]])
        compare(lane.focusedProp, "")
        compare(props(lane), ["opacity", "fx.0.radius"])
        compare(lane.focusedIndex, 0)
        verify(!chip(lane, "x").selected)
        compare(chip(lane, "x").tooltip, "X position — click to show this curve")
        // Showing a curve focuses it.
        clickChip(lane, "x")
        compare(lane.focusedProp, "x")
        verify(chip(lane, "x").selected)
        // Hiding an unfocused one leaves the focus alone.
        clickChip(lane, "opacity")
        compare(lane.focusedProp, "x")

        EditorState._keyframeGraphHidden = ["x", "opacity", "fx.0.radius"]
        compare(part(lane, "keyframeStatus").text, "No keyframes")
        compare(part(lane, "seriesChips").count, 3)
    }

    function test_statusWithBeats_data() {
        return [
            { tag: "tempo", grid: true, onsets: false, bpm: 119.6, text: "7 keyframe(s) · 120 BPM" },
            { tag: "no confident tempo", grid: true, onsets: false, bpm: 0, text: "7 keyframe(s) · no beat found" },
            { tag: "grid hidden, onsets shown", grid: false, onsets: true, bpm: 0, text: "7 keyframe(s)" }
        ]
    }
    function test_statusWithBeats(data) {
        select(videoClip())
        EditorState._beatAnalysis = { rangeStart: 1, rangeDuration: 4, bpm: data.bpm, beatsPerBar: 4, firstDownbeat: 0,
                                      beats: [], onsets: [{ seconds: 2, strength: 1 }] }
        EditorState.beatGridVisible = data.grid
        EditorState.onsetsVisible = data.onsets
        const lane = makeLane()
        compare(part(lane, "keyframeStatus").text, data.text)
        if (data.grid) {
            verify(!lane.hasGrid, "an empty beat list draws no grid")
            verify(part(lane, "beatGridButton").active, "while its button stays lit")
        }
    }

    function test_resizeGrip() {
        select(videoClip())
        const lane = makeLane()
        const grip = part(lane, "laneResizeGrip")
        // The lane lies under the tracks: dragging its top edge up grows it.
        drag(grip, Qt.point(400, 2), [[0, -40], [0, -100]])
        compare(lane.laneHeight, 188)
        compare(lane.height, 188)
        verify(lane.tangentHandles.length > 0, "the grips come at 188 px")
        drag(grip, Qt.point(400, 2), [[0, -600]])
        compare(lane.laneHeight, 460)
        drag(grip, Qt.point(400, 2), [[0, 900]])
        compare(lane.laneHeight, 60)
        verify(lane.tangentHandles.length === 0)
    }

    function test_beatButtons() {
        select(videoClip())
        const lane = makeLane()
        const gridButton = part(lane, "beatGridButton")
        const onsetsButton = part(lane, "onsetsButton")
        compare(gridButton.tooltip, "Find the beat and show markers")
        compare(onsetsButton.tooltip, "Find beats and hits in the audio under this clip")
        mouseClick(gridButton)
        verify(EditorState.beatGridVisible)
        compare(EditorState._callsNamed("analyzeBeats").map(c => c.args), [[1, 4]])
        verify(gridButton.active)
        compare(gridButton.tooltip, "Hide the beat markers")
        EditorState._beatAnalysisRunning = true
        verify(!gridButton.enabled)
        verify(!onsetsButton.enabled)
        compare(gridButton.tooltip, "Analyzing…")
        compare(onsetsButton.tooltip, "Analyzing…")
        verify(gridButton.active, "the button just clicked stays lit while it analyses")
        EditorState._beatAnalysisRunning = false
        mouseClick(gridButton)
        verify(!EditorState.beatGridVisible)
        compare(EditorState._callsNamed("analyzeBeats").length, 1, "hiding analyses nothing")
        mouseClick(onsetsButton)
        verify(EditorState.onsetsVisible)
        compare(onsetsButton.tooltip, "Hide hits")
        compare(EditorState._callsNamed("analyzeBeats").length, 2)
        mouseClick(onsetsButton)
        verify(!EditorState.onsetsVisible)
    }

    function test_beatLayer() {
        select(videoClip())
        // Beats every 0.5 s from 1 s; onsets 0.05 s and 0.06 s from a beat, and a weak and a strong one.
        EditorState._beatAnalysis = { rangeStart: 1, rangeDuration: 4, bpm: 120, beatsPerBar: 4, firstDownbeat: 1,
                                      beats: [1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5],
                                      onsets: [{ seconds: 2.05, strength: 1 }, { seconds: 3.06, strength: 1 },
                                               { seconds: 3.25, strength: 0.05 }, { seconds: 3.75, strength: 1 }] }
        EditorState.beatGridVisible = true
        EditorState.onsetsVisible = true
        const lane = makeLane()
        const canvas = part(lane, "beatCanvas")
        verify(canvas.visible)
        compare(canvas.height, 76)
        let rects = canvas.beatRects()
        const lines = rects.filter(r => !r.onset)
        compare(lines.filter(r => r.bar).map(r => r.x), [150, 350, 550], "beats 1, 5, 9 are bar lines")
        compare(lines.filter(r => r.bar).map(r => r.w), [2, 2, 2])
        compare(lines.filter(r => !r.bar).map(r => r.w), [1, 1, 1, 1, 1, 1, 1])
        let ticks = rects.filter(r => r.onset)
        compare(ticks.map(r => r.x + 1), [306, 325, 375], "the onset 0.05 s from a beat is left to its line")
        compare(ticks[1].h, 6)
        compare(ticks[2].h, 38)
        compare(ticks[2].y, 19, "centred")

        EditorState.beatGridVisible = false
        verify(canvas.visible, "the onsets keep the canvas")
        ticks = canvas.beatRects()
        compare(ticks.map(r => r.x + 1), [205, 306, 325, 375])

        // Scrolled by a fraction: lines land on whole pixels left of the viewport's edge.
        lane.contentX = 120.4
        EditorState.beatGridVisible = true
        rects = canvas.beatRects().filter(r => !r.onset)
        compare(rects[0].x, Math.round(150 - 120.4))
        verify(rects.every(r => r.x === Math.round(r.x)))

        // A bar line is painted in the bar colour over the clip span.
        lane.contentX = 0
        tryVerify(() => canvas.paintCount > 0, 5000)
        waitForRendering(lane)
        const image = grabImage(lane)
        image.save(TestEnvironment.artifactPath("keyframe-graph-beats.png"))
        const barAt = canvas.mapToItem(lane, 150, 10)
        const beside = canvas.mapToItem(lane, 160, 10)
        const bar = image.pixel(barAt.x, barAt.y)
        const ground = image.pixel(beside.x, beside.y)
        verify(bar.b > ground.b + 0.1 && bar.b > bar.r, "bar line " + bar + " over " + ground)

        EditorState.onsetsVisible = false
        EditorState.beatGridVisible = false
        verify(!canvas.visible)
    }

    function test_alignment() {
        select(videoClip())
        const lane = makeLane({ contentX: 60 })
        const viewport = part(lane, "keyframeViewport")
        compare(viewport.x, 130)
        compare(viewport.width, 800)
        const content = part(lane, "keyframeContent")
        compare(content.x, -60)
        compare(content.width, 2000)
        const span = part(lane, "clipSpan")
        compare(span.mapToItem(viewport, 0, 0).x, 100 - 60, "time 1 s lies at 100 px − contentX")
        const canvas = part(lane, "curveCanvas")
        compare(canvas.mapToItem(viewport, 0, 0).x, 0, "the canvas covers the visible strip")
        compare(canvas.width, 800)
        EditorState.playheadSeconds = 2
        const head = part(lane, "keyframePlayhead")
        compare(head.mapToItem(viewport, head.width / 2, 0).x, 200 - 60)
        lane.contentWidth = 300
        compare(content.width, 860)
    }
}
