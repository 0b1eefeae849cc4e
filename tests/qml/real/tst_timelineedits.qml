import QtQuick
import QtTest
import Ornik
import OrnikTest

// Trims and moves in the timeline panel on the real controller, by mouse. With "Close gaps when
// trimming" on, dragging a clip's end or start moves the clips after it by as much, in one "Edit clip";
// a press and release on a trim end leaves no step; a clip dropped within a snap of its neighbour's end
// lands exactly on that end.
TestCase {
    id: testCase
    name: "TimelineEditsReal"
    when: windowShown
    visible: true
    width: 900
    height: 440

    Component {
        id: panelComponent
        TimelinePanel {
            width: testCase.width
            height: testCase.height
        }
    }

    property int textTrack: -1

    // Three title clips on the text track: A from 1 s, B 1 s after its end, C 2 s after B (apart, so each
    // end's trim zone is its own).
    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.newProject()
        EditorState.snapEnabled = true
        EditorState.rippleEnabled = false
        EditorState.playheadSeconds = 0
        EditorState.addTextClip("A", 1)
        textTrack = EditorState.tracks.findIndex(track => track.type === "text")
        verify(textTrack >= 0)
        const a = clip(0)
        EditorState.addTextClip("B", a.start + a.duration + 1)
        const b = clip(1)
        EditorState.addTextClip("C", b.start + b.duration + 2)
        compare(EditorState.tracks[textTrack].clips.length, 3)
        fuzzyCompare(clip(1).start, a.start + a.duration + 1, 1e-9)
    }

    function clip(index) {
        return EditorState.tracks[textTrack].clips[index]
    }

    function clipItem(panel, clipIndex) {
        const row = findChild(panel, "trackRows").itemAt(textTrack)
        verify(row, "the text row")
        return findChild(row, "clipRepeater").itemAt(clipIndex)
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // A left-button drag in window coordinates, in steps of `step` px (longer than the snap reach, so a
    // moving edge never holds itself).
    function drag(target, dx, step) {
        const from = target.mapToItem(testCase, target.width / 2, target.height / 2)
        mousePress(testCase, from.x, from.y, Qt.LeftButton)
        const steps = Math.ceil(Math.abs(dx) / step)
        for (let i = 1; i <= steps; ++i)
            mouseMove(testCase, from.x + dx * i / steps, from.y, -1, Qt.LeftButton)
        mouseRelease(testCase, from.x + dx, from.y, Qt.LeftButton)
    }

    function trimWithRipple(zoneName, dx) {
        EditorState.rippleEnabled = true
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        EditorState.selectClip(textTrack, 0)
        const before = [clip(0), clip(1), clip(2)]
        const entries = RealMode.undoTexts().length
        drag(part(clipItem(panel, 0), zoneName), dx, 10)
        compare(RealMode.undoTexts().length, entries + 1)
        compare(RealMode.undoTexts()[entries], "Edit clip")
        return before
    }

    function test_1_endTrimClosesTheGap() {
        const before = trimWithRipple("rightTrimHandle", -50)
        const a = clip(0)
        verify(a.duration < before[0].duration - 0.8, "A got shorter: " + a.duration)
        const shift = a.start + a.duration - (before[0].start + before[0].duration)
        fuzzyCompare(clip(1).start, before[1].start + shift, 1e-9)
        fuzzyCompare(clip(2).start, before[2].start + shift, 1e-9)
        EditorState.undo()
        fuzzyCompare(clip(1).start, before[1].start, 1e-9)
        fuzzyCompare(clip(2).start, before[2].start, 1e-9)
    }

    function test_2_startTrimClosesTheGap() {
        const before = trimWithRipple("leftTrimHandle", 25)
        const a = clip(0)
        fuzzyCompare(a.start, before[0].start, 1e-9)
        verify(a.duration < before[0].duration - 0.4, "A got shorter: " + a.duration)
        const shift = a.duration - before[0].duration
        fuzzyCompare(clip(1).start, before[1].start + shift, 1e-9)
        fuzzyCompare(clip(2).start, before[2].start + shift, 1e-9)
    }

    function test_3_pressAndReleaseLeavesNoStep() {
        EditorState.rippleEnabled = true
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        EditorState.selectClip(textTrack, 0)
        const entries = RealMode.undoTexts().length
        for (const zoneName of ["rightTrimHandle", "leftTrimHandle"]) {
            const zone = part(clipItem(panel, 0), zoneName)
            mouseClick(zone, zone.width / 2, zone.height / 2)
        }
        compare(RealMode.undoTexts().length, entries)
    }

    function test_4_snappedMoveLandsOnTheEdge() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        const item = clipItem(panel, 1)
        const aEnd = clip(0).start + clip(0).duration
        const pxPerSecond = 50
        // Dropped 2 px (40 ms) after A's end: within the snap reach.
        const targetX = (aEnd + 0.04) * pxPerSecond + (item.x - clip(1).start * pxPerSecond)
        const from = item.mapToItem(testCase, 40, item.height / 2)
        mousePress(testCase, from.x, from.y, Qt.LeftButton)
        let dx = 0
        while (dx > -16) {
            dx -= 4
            mouseMove(testCase, from.x + dx, from.y, -1, Qt.LeftButton)
        }
        dx += targetX - item.x
        mouseMove(testCase, from.x + dx, from.y, -1, Qt.LeftButton)
        fuzzyCompare(item.x, targetX, 0.5)
        mouseRelease(testCase, from.x + dx, from.y, Qt.LeftButton)
        compare(RealMode.undoTexts()[RealMode.undoTexts().length - 1], "Clip moved")
        compare(clip(1).start, aEnd)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-edits-real.png"))
    }
}
