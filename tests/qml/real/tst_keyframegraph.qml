import QtQuick
import QtTest
import Ornik
import OrnikTest

// The keyframe lane of the timeline panel on the real controller: a video clip of a generated file with
// keys on x and opacity. The lane shows their curves, a key drag and a tangent drag are one undo step
// each, a double-click adds a key at the curve's own value, the chips hide curves without closing the
// lane, and the grip's height reaches the tracks below. Screenshots of both lane heights.
TestCase {
    id: testCase
    name: "KeyframeGraphReal"
    when: windowShown
    visible: true
    width: 1100
    height: 460

    readonly property int desktopDark: 2

    PixelProbe { id: probe }

    TimelinePanel {
        id: panel
        anchors.fill: parent
        propertiesTab: "transform"
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function lane() { return part(panel, "keyframesBar") }
    function graph() { return part(lane(), "keyframeGraphArea") }
    function pointsOf(prop) { return EditorState.clipKeyframes(0, 0, prop) }

    // Index of the key at `seconds` (the clip carries a static key at its start besides the ones set here).
    function indexAt(prop, seconds) { return pointsOf(prop).findIndex(p => Math.abs(p.seconds - seconds) < 1e-6) }

    function keyPoint(prop, seconds) {
        const l = lane()
        const s = l.series.find(item => item.prop === prop)
        const point = s.points[indexAt(prop, seconds)]
        return Qt.point(l.xForSeconds(point.seconds), l.yForValue(point.value, s))
    }

    // Press at `from` in `area`, then move by each travel in window terms.
    function drag(area, from, moves) {
        const origin = area.mapToItem(testCase, from.x, from.y)
        mousePress(testCase, origin.x, origin.y)
        for (const move of moves)
            mouseMove(testCase, origin.x + move[0], origin.y + move[1], -1, Qt.LeftButton)
        const last = moves[moves.length - 1]
        mouseRelease(testCase, origin.x + last[0], origin.y + last[1])
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function init() {
        if (EditorState.tracks.length > 0)
            EditorState.selectClip(0, 0)
    }

    function test_1_setUp() {
        const url = RealMode.makeMedia("qml-keyframe-graph-clip.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=4", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        compare(EditorState.tracks[0].clips.length, 1)
        EditorState.clearSelection()
        compare(lane().height, 0, "nothing selected, no lane")
        EditorState.setClipKeyframe(0, 0, "x", 0.5, 0)
        EditorState.setClipKeyframe(0, 0, "x", 2, 200)
        EditorState.setClipKeyframe(0, 0, "x", 3, 100)
        EditorState.setClipKeyframe(0, 0, "opacity", 1, 1)
        EditorState.setClipKeyframe(0, 0, "opacity", 3, 0.3)
        EditorState.selectClip(0, 0)
        verify(indexAt("x", 2) >= 0)
        verify(indexAt("opacity", 3) >= 0)
    }

    function test_2_showsTheCurves() {
        const l = lane()
        compare(l.allSeries.map(s => s.prop), ["x", "opacity"])
        compare(l.height, 88)
        const keys = pointsOf("x").length + pointsOf("opacity").length
        compare(l.keyCount, keys)
        compare(part(l, "keyframeStatus").text, keys + " keyframe(s)")
        const canvas = part(l, "curveCanvas")
        tryVerify(() => canvas.paintCount > 0, 5000, "the curves are painted")
        waitForRendering(l)
        // The focused x curve runs straight from 2 s to 3 s: its colour lies on the line halfway.
        const s = l.series[0]
        const image = grabImage(testCase)
        const mid = canvas.mapToItem(testCase, l.xForSeconds(2.5) - l.contentX, l.yForValue(150, s))
        let found = false
        for (let dy = -2; dy <= 2 && !found; ++dy)
            found = probe.matches(image, Math.round(mid.x), Math.round(mid.y) + dy, Theme.keyframeCurveColor("x"))
        image.save(TestEnvironment.artifactPath("keyframe-graph-real-overview.png"))
        verify(found, "the x curve passes halfway between its keys")
    }

    function test_3_keyDragIsOneUndoStep() {
        const before = JSON.stringify(pointsOf("x"))
        const steps = RealMode.undoTexts().length
        const count = pointsOf("x").length
        const at = keyPoint("x", 2)
        drag(graph(), at, [[10, 0], [20, 0], [25, 0]])
        compare(pointsOf("x").length, count)
        compare(indexAt("x", 2), -1)
        const moved = pointsOf("x")[indexAt("x", 2.5)]
        verify(moved, "the key lies at 2.5 s")
        fuzzyCompare(moved.value, 200, 1e-6)
        compare(RealMode.undoTexts().length, steps + 1)
        compare(RealMode.undoText(), "Move keyframe")
        verify(!lane().draggingKey)
        EditorState.undo()
        compare(JSON.stringify(pointsOf("x")), before)
    }

    function test_4_chipsHideCurvesAndGripResizes() {
        const l = lane()
        const chips = part(l, "seriesChips")
        tryVerify(() => chips.count === 2 && chips.itemAt(1).x > chips.itemAt(0).x, 5000, "chips placed")
        mouseClick(chips.itemAt(0))
        tryVerify(() => chips.count === 2 && chips.itemAt(1).x > chips.itemAt(0).x, 5000, "chips placed")
        mouseClick(chips.itemAt(1))
        compare(EditorState.keyframeGraphHiddenProperties, ["x", "opacity"])
        compare(l.series.length, 0)
        compare(l.height, 88, "the lane stays open with its chips")
        compare(part(l, "keyframeStatus").text, "No keyframes")
        tryVerify(() => chips.count === 2 && chips.itemAt(1).x > chips.itemAt(0).x, 5000, "chips placed")
        mouseClick(chips.itemAt(0))
        tryVerify(() => chips.count === 2 && chips.itemAt(1).x > chips.itemAt(0).x, 5000, "chips placed")
        mouseClick(chips.itemAt(1))
        compare(EditorState.keyframeGraphHiddenProperties, [])
        compare(l.focusedProp, "opacity", "the chip shown last is focused")

        const trackArea = findChild(panel, "labelColumn").parent
        const rowsBefore = trackArea.height
        drag(part(l, "laneResizeGrip"), Qt.point(500, 2), [[0, -50], [0, -100]])
        compare(l.height, 188)
        compare(trackArea.height, rowsBefore - 100, "the rows above give up the room")
        verify(l.curveEditing)
        compare(l.tangentHandles.length, 2, "the focused opacity curve has its two grips")
    }

    function test_5_tangentDragAndDoubleClick() {
        const l = lane()
        l.focusedProp = "x"
        compare(l.tangentHandles.length, 2 * (pointsOf("x").length - 1))
        const steps = RealMode.undoTexts().length
        const key = keyPoint("x", 2)
        const grip = Qt.point(l.xForSeconds(2 + 0.12), key.y)
        drag(graph(), grip, [[10, -10], [15, -20]])
        const shaped = pointsOf("x")[indexAt("x", 2)]
        fuzzyCompare(shaped.outDx, 0.12 + 15 / l.pxPerSecond, 1e-5)
        verify(shaped.outDy > 0, "dragged up, the handle rises")
        compare(RealMode.undoTexts().length, steps + 1)
        compare(RealMode.undoText(), "Edit keyframe curve")
        waitForRendering(l)
        grabImage(testCase).save(TestEnvironment.artifactPath("keyframe-graph-real-editing.png"))

        const expected = EditorState.propertyValueAt(0, 0, "x", 1.5, 0)
        mouseDoubleClickSequence(graph(), l.xForSeconds(1.5), 10)
        const added = pointsOf("x")[indexAt("x", 1.5)]
        verify(added, "a key at 1.5 s")
        fuzzyCompare(added.value, expected, 1e-6, "the key takes the curve's own value")
        compare(RealMode.undoText(), "Add keyframe")
        EditorState.undo()
        EditorState.undo()
        compare(indexAt("x", 1.5), -1)
        compare(pointsOf("x")[indexAt("x", 2)].outDx, 0)
    }

    // The clip is silent: the analysis of its range lands without a confident tempo.
    function test_7_beatGridOverASilentClip() {
        const l = lane()
        const button = part(l, "beatGridButton")
        mouseClick(button)
        verify(EditorState.beatGridVisible)
        verify(button.active)
        tryVerify(() => !EditorState.beatAnalysisRunning && l.analyzed, 30000, "the analysis lands")
        fuzzyCompare(EditorState.beatAnalysis.rangeStart, l.clipStart, 1e-9)
        fuzzyCompare(EditorState.beatAnalysis.rangeDuration, l.clipDuration, 1e-6)
        verify(button.enabled)
        verify(part(l, "keyframeStatus").text.endsWith(l.bpm > 0 ? " BPM" : " · no beat found"),
               part(l, "keyframeStatus").text)
        mouseClick(button)
        verify(!EditorState.beatGridVisible)
        compare(part(l, "keyframeStatus").text, l.keyCount + " keyframe(s)")
    }

    function test_6_otherTabsHideTheLane() {
        panel.propertiesTab = "speed"
        compare(lane().height, 0)
        panel.propertiesTab = "effects"
        compare(lane().height, 188)
        panel.propertiesTab = "transform"
    }

    // The x key at 2 s carried over the one at 3 s, where the playhead holds it for a step, on to about
    // 3.4 s: the key it passed stays with its value, the carried key keeps its own, and one undo step
    // puts it back at 2 s.
    function test_3b_aKeyDraggedOverAnotherLeavesIt() {
        const l = lane()
        const before = JSON.stringify(pointsOf("x"))
        const count = pointsOf("x").length
        EditorState.playheadSeconds = 3
        const pps = l.pxPerSecond
        drag(graph(), keyPoint("x", 2), [[10, 0], [pps * 0.97, 0], [pps * 1.2, 0], [pps * 1.4, 0]])
        compare(pointsOf("x").length, count, "no key is lost")
        const passed = pointsOf("x")[indexAt("x", 3)]
        verify(passed, "the key at 3 s stays")
        fuzzyCompare(passed.value, 100, 1e-6)
        const carried = pointsOf("x").find(p => Math.abs(p.seconds - 3.4) < 0.05)
        verify(carried, "the carried key lies near 3.4 s")
        fuzzyCompare(carried.value, 200, 1e-6)
        compare(RealMode.undoText(), "Move keyframe")
        EditorState.undo()
        compare(JSON.stringify(pointsOf("x")), before)
        EditorState.playheadSeconds = 0
    }
}
