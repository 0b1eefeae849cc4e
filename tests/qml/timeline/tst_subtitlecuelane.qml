import QtQuick
import QtTest
import Ornik
import OrnikTest

// The subtitle cue lane on the timeline mock: a subtitle clip at 2 s, 10 s long, at 50 px/s in a lane
// with an 800 px viewport. The mock stores every cue list it is sent, so a drag changes the live cues
// as the controller's preview does.
TestCase {
    id: testCase
    name: "SubtitleCueLane"
    when: windowShown
    visible: true
    width: 1000
    height: 200

    readonly property int desktopDark: 2

    Rectangle {
        anchors.fill: parent
        color: Theme.appBackground
    }

    SubtitleCueLane {
        id: lane
        width: 930
        pxPerSecond: 50
        contentX: 0
        contentWidth: 2000
    }

    function subtitleClip(cues, extra) {
        return Object.assign({ kind: "subtitle", start: 2, duration: 10, subtitleCues: cues }, extra || {})
    }

    function showClip(cues, extra) {
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        EditorState._selectedClipData = subtitleClip(cues, extra)
        EditorState.tracksChanged()
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        lane.pxPerSecond = 50
        lane.contentX = 0
        EditorState.subtitleEditing = true
        EditorState.selectedSubtitleCue = -1
        EditorState.playheadSeconds = 0
        EditorState._tracks = []
        EditorState._subtitleWaveformPeaks = []
        showClip([{ start: 1, end: 2, text: "One" }, { start: 2, end: 3, text: "Two" }, { start: 5, end: 7, text: "" }])
        EditorState._calls = []
    }

    function block(index) {
        const found = findChild(lane, "cueBlock_" + index)
        verify(found, "block " + index)
        return found
    }

    function names() {
        return EditorState._calls.map(call => call.name)
    }

    function lastCues() {
        const sent = EditorState._callsNamed("previewSetSubtitleCues")
        verify(sent.length > 0, "a cue list was sent")
        return sent[sent.length - 1].args[2]
    }

    // A left-button drag in the test window's coordinates from a point of `target`, in 4 px steps.
    function drag(target, localX, dx, dy) {
        const mapped = target.mapToItem(testCase, localX, target.height / 2)
        const from = Qt.point(Math.round(mapped.x), Math.round(mapped.y))
        mousePress(testCase, from.x, from.y)
        const steps = Math.max(1, Math.ceil(Math.abs(dx) / 4))
        for (let i = 1; i <= steps; ++i)
            mouseMove(testCase, from.x + dx * i / steps, from.y + (dy || 0) * i / steps, -1, Qt.LeftButton)
        return Qt.point(from.x + dx, from.y + (dy || 0))
    }

    function test_shownOnlyWhileEditingASubtitleClip() {
        compare([lane.visible, lane.height], [true, 46])
        compare(findChild(lane, "cueCount").text, "3 caption(s)")
        EditorState.subtitleEditing = false
        compare([lane.visible, lane.height], [false, 0])
        EditorState.subtitleEditing = true
        EditorState._selectedClipData = { kind: "text", start: 0, duration: 5, subtitleCues: [] }
        compare([lane.visible, lane.height], [false, 0])
        EditorState._selectedClipData = {}
        compare([lane.isSubtitle, lane.cues, lane.clipStart, lane.clipDuration], [false, [], 0, 0])
    }

    function test_blocksSitAboveTheirTimelineTime() {
        lane.contentX = 25
        const content = findChild(lane, "laneContent")
        compare(findChild(lane, "laneViewport").x, 130)
        compare(content.x, -25)
        compare(content.width, Math.max(800 + 25, 2000))
        // Cue 1-2 of a clip at 2 s: timeline 3-4 s.
        compare([block(0).x, block(0).width, block(0).height], [150, 50, 30])
        compare(block(0).mapToItem(lane, 0, 0).x, 130 + 150 - 25)
        compare(findChild(lane, "laneClipSpan").x, 100)
        compare(findChild(lane, "laneClipSpan").width, 500)
        const label = findChild(block(2), "cueLabel")
        compare([label.text, label.font.italic], ["(empty)", true])
        compare(findChild(block(0), "cueLabel").font.italic, false)

        EditorState.playheadSeconds = 3.5
        const playhead = findChild(lane, "lanePlayhead")
        compare(playhead.x + playhead.width / 2, 3.5 * 50)
        verify(block(0).isActive)
        compare(block(0).color, Qt.lighter(Theme.clipSubtitle, 1.15))
        tryCompare(block(0), "opacity", 0.85, 5000)
        tryCompare(block(1), "opacity", 0.5, 5000)
        EditorState.selectedSubtitleCue = 0
        compare([block(0).color, block(0).border.width, block(0).z], [Theme.clipSubtitle, 2, 20])
        tryCompare(block(0), "opacity", 1, 5000)
        compare(findChild(block(0), "leftGrip").color, Theme.primary)
        compare(findChild(block(1), "leftGrip").color, Qt.rgba(0, 0, 0, 0))
        EditorState.selectedSubtitleCue = 7
        verify(!block(0).isSelected && !block(1).isSelected && !block(2).isSelected)
    }

    function test_snap_data() {
        // Playhead in timeline seconds; the clip starts at 2 s. Targets: playhead, 0, 10, cue edges.
        return [
            { tag: "within 6 px of a cue end", v: 4.9, playhead: 0, exclude: -1, want: 5 },
            { tag: "exactly 6 px away does not attract", v: 7.12, playhead: 0, exclude: -1, want: 7.12 },
            { tag: "just inside 6 px", v: 7.119, playhead: 0, exclude: -1, want: 7 },
            { tag: "playhead beats an equally near cue end", v: 7.05, playhead: 2 + 7.1, exclude: -1, want: 7.1 },
            { tag: "playhead before the clip is no target", v: 0.05, playhead: 1.9, exclude: 2, want: 0 },
            { tag: "playhead after the clip is no target", v: 9.95, playhead: 12.1, exclude: 2, want: 10 },
            { tag: "the excluded cue's own edges are no targets", v: 5.05, playhead: 0, exclude: 2, want: 5.05 },
        ]
    }
    function test_snap(data) {
        EditorState.playheadSeconds = data.playhead
        fuzzyCompare(lane.laneState.snap(data.v, lane.laneState.snapTargets(data.exclude)), data.want, 1e-9)
    }

    function test_rooms_data() {
        // Cues 1-2, 2-3, 5-7 in a 10 s clip; tx in px at 50 px/s.
        return [
            { tag: "body right against the next cue stays", zone: "move", index: 0, tx: 100, want: [1, 2] },
            { tag: "body left stops at 0", zone: "move", index: 0, tx: -400, want: [0, 1] },
            { tag: "right grip stops at the next start", zone: "end", index: 1, tx: 400, want: [2, 5] },
            { tag: "right grip of the last cue stops at the clip end", zone: "end", index: 2, tx: 400, want: [5, 10] },
            { tag: "right grip keeps 0.1 s", zone: "end", index: 2, tx: -400, want: [5, 5.1] },
            { tag: "left grip stops at the previous end", zone: "start", index: 2, tx: -400, want: [3, 7] },
            { tag: "left grip keeps 0.1 s", zone: "start", index: 2, tx: 400, want: [6.9, 7] },
        ]
    }
    function test_rooms(data) {
        const cue = lane.laneState.displayCues[data.index]
        let got
        if (data.zone === "move") {
            const s = lane.laneState.moveStart(data.index, cue.start, cue.end, data.tx)
            got = [s, s + cue.end - cue.start]
        } else if (data.zone === "start") {
            got = [lane.laneState.resizeStart(data.index, cue.start, cue.end, data.tx), cue.end]
        } else {
            got = [cue.start, lane.laneState.resizeEnd(data.index, cue.start, cue.end, data.tx)]
        }
        fuzzyCompare(got[0], data.want[0], 1e-9)
        fuzzyCompare(got[1], data.want[1], 1e-9)
    }

    function test_conflictsBetweenRoomAndMinimum() {
        // The next cue starts 0.05 s after the cue's start: the 0.1 s minimum wins, overlapping it.
        showClip([{ start: 1, end: 1.04, text: "a" }, { start: 1.05, end: 3, text: "b" }])
        fuzzyCompare(lane.laneState.resizeEnd(0, 1, 1.04, 200), 1.1, 1e-9)
        fuzzyCompare(lane.laneState.resizeEnd(0, 1, 1.04, -200), 1.1, 1e-9)
        // The previous cue ends 0.05 s before the cue's end: its end wins over the minimum.
        showClip([{ start: 1, end: 2.95, text: "a" }, { start: 2.96, end: 3, text: "b" }])
        fuzzyCompare(lane.laneState.resizeStart(1, 2.96, 3, -200), 2.95, 1e-9)
        fuzzyCompare(lane.laneState.resizeStart(1, 2.96, 3, 200), 2.95, 1e-9)
    }

    function test_bodyDragSnapsTheNearerEdge_data() {
        // The dragged cue is 3-4 s in a 20 s clip; the playhead is given in clip seconds.
        const alone = [{ start: 3, end: 4, text: "m" }]
        const between = [{ start: 0.5, end: 1, text: "a" }, { start: 3, end: 4, text: "m" }, { start: 12, end: 13, text: "n" }]
        return [
            { tag: "start near a target, end near none", cues: alone, index: 0, playhead: 6.05, tx: 150, want: 6.05 },
            { tag: "end near a target, start near none", cues: alone, index: 0, playhead: 7.05, tx: 150, want: 6.05 },
            { tag: "both near at equal distance: the start", cues: between, index: 1, playhead: 10.875, tx: 396.875, want: 10.875 },
            { tag: "both near: the end's shorter way", cues: between, index: 1, playhead: 10.875, tx: 397.5, want: 11 },
        ]
    }
    function test_bodyDragSnapsTheNearerEdge(data) {
        showClip(data.cues, { duration: 20 })
        EditorState.playheadSeconds = 2 + data.playhead
        fuzzyCompare(lane.laneState.moveStart(data.index, 3, 4, data.tx), data.want, 1e-9)
    }

    function test_dragMovesOneCueAndCommitsOnce() {
        EditorState.selectedSubtitleCue = 1
        const before = [block(1).x, block(2).x]
        const target = findChild(block(2), "body")
        const end = drag(target, target.width / 2, 60)
        verify(block(2).dragging)
        // The live cues changed with each step; the snapshot and the other blocks did not.
        verify(lane.laneState.anyDragging)
        fuzzyCompare(EditorState.selectedClipData.subtitleCues[2].start, 5 + 60 / 50, 1e-6)
        compare(lane.laneState.displayCues[2].start, 5)
        compare(block(1).x, before[0])
        fuzzyCompare(block(2).x, before[1] + 60, 1e-6)
        const sent = lastCues()
        compare(sent.length, 3)
        compare(sent[0], { start: 1, end: 2, text: "One" })
        compare(sent[2].text, "")
        fuzzyCompare(sent[2].end - sent[2].start, 2, 1e-9)
        compare(EditorState._callsNamed("previewSetSubtitleCues")[0].args.slice(0, 2), [0, 0])
        verify(!names().includes("commitPreviewDrag"))
        mouseRelease(testCase, end.x, end.y)
        compare(names().filter(name => name === "commitPreviewDrag").length, 1)
        compare(names()[names().length - 1], "commitPreviewDrag")
        verify(!lane.laneState.anyDragging)
        fuzzyCompare(lane.laneState.displayCues[2].start, 6.2, 1e-6)
        fuzzyCompare(block(2).x, (2 + 6.2) * 50, 1e-4)
        compare(EditorState.selectedSubtitleCue, 1, "a drag leaves the selection")
    }

    function test_gripDragsIgnoreVerticalMotion() {
        const grip = findChild(block(2), "rightGrip")
        const end = drag(grip, grip.width / 2, 40, 30)
        mouseRelease(testCase, end.x, end.y)
        const sent = lastCues()
        fuzzyCompare(sent[2].start, 5, 1e-9)
        fuzzyCompare(sent[2].end, 7.8, 1e-9)
        const left = findChild(block(2), "leftGrip")
        const end2 = drag(left, left.width / 2, -200)
        mouseRelease(testCase, end2.x, end2.y)
        fuzzyCompare(lastCues()[2].start, 3, 1e-9)
        compare(names().filter(name => name === "commitPreviewDrag").length, 2)
    }

    function test_tapSelectsWithoutSeeking() {
        EditorState.playheadSeconds = 4
        mouseClick(findChild(block(1), "body"))
        compare(EditorState.selectedSubtitleCue, 1)
        compare(EditorState.playheadSeconds, 4)
        compare(names(), [], "a tap sends no cues and commits nothing")
        mouseClick(findChild(block(2), "leftGrip"))
        compare(EditorState.selectedSubtitleCue, 1, "a tap on a grip does nothing")
    }

    function test_grips_data() {
        return [
            { tag: "wide", seconds: 1, grip: 8, body: 34 },
            { tag: "under 12 px", seconds: 0.2, grip: 3, body: 4 },
            { tag: "6 px: resize only", seconds: 0.12, grip: 3, body: 0 },
            { tag: "never under 3 px", seconds: 0.01, grip: 3, body: 0 },
        ]
    }
    function test_grips(data) {
        showClip([{ start: 1, end: 1 + data.seconds, text: "x" }])
        compare(block(0).width, Math.max(3, data.seconds * 50))
        compare(block(0).gripW, data.grip)
        compare(findChild(block(0), "body").width, data.body)
    }

    function test_waveformRange() {
        const wave = findChild(lane, "voiceWaveform")
        compare(wave.visible, false, "no media clips")
        EditorState._tracks = [
            { type: "video", clips: [{ start: 0, duration: 5 }] },
            { type: "subtitle", clips: [{ start: 40, duration: 30 }] },
            { type: "audio", clips: [{ start: 20, duration: 10 }, { start: 50, duration: 0 }] },
        ]
        EditorState.tracksChanged()
        compare(lane.mediaWaveformRange, { start: 0, duration: 30 })
        compare([wave.visible, wave.x, wave.width], [true, 0, 1500])
        compare(wave.peakCount, 1536)
        const asked = EditorState._subtitleWaveformRequests.list
        compare(asked[asked.length - 1], [0, 30, 1536])

        // Another range or count is ignored; the matching announcement is taken.
        EditorState._subtitleWaveformPeaks = [0.5, 1]
        EditorState.subtitleWaveformReady(0, 30, 64)
        compare(wave.peaks, [])
        EditorState.subtitleWaveformReady(0.5, 30, 1536)
        compare(wave.peaks, [])
        EditorState.subtitleWaveformReady(0, 30, 1536)
        compare(wave.peaks, [0.5, 1])

        lane.pxPerSecond = 1000
        compare(wave.peakCount, 8192)
        lane.pxPerSecond = 0.01
        compare(wave.peakCount, 64)
    }

    // Only the part of the range inside the viewport is painted, each column from its share of the peaks.
    function test_waveformPaintsTheVisibleColumns() {
        EditorState._tracks = [{ type: "audio", clips: [{ start: 0, duration: 30 }] }]
        const peaks = []
        for (let i = 0; i < 64; ++i)
            peaks.push(i < 32 ? 0.05 : 1)
        EditorState._subtitleWaveformPeaks = peaks
        EditorState.tracksChanged()
        const surface = findChild(lane, "waveSurface")
        lane.contentX = 700
        compare([surface.x, surface.width], [700, 800])
        waitForRendering(lane)
        // Columns 0-749 take the quiet half, 750 on the loud half; the viewport starts at lane x 130.
        tryVerify(() => {
            const image = grabImage(lane)
            const quiet = image.pixel(130 + 740 - 700, 6)
            const loud = image.pixel(130 + 760 - 700, 6)
            return loud.r > quiet.r + 0.3
        }, 5000, "the loud half is drawn tall, the quiet half as a thin line")
        lane.pxPerSecond = 1000
        compare(findChild(lane, "voiceWaveform").width, 30000)
        verify(surface.width <= 800, "no surface wider than the viewport")
    }

    function test_picture() {
        EditorState._tracks = [{ type: "audio", clips: [{ start: 0, duration: 14 }] }]
        const peaks = []
        for (let i = 0; i < 64; ++i)
            peaks.push(0.05 + 0.95 * Math.abs(Math.sin(i / 4)))
        EditorState._subtitleWaveformPeaks = peaks
        EditorState.tracksChanged()
        EditorState.selectedSubtitleCue = 1
        EditorState.playheadSeconds = 3.4
        tryCompare(block(1), "opacity", 1, 5000)
        waitForRendering(lane)
        const image = grabImage(lane)
        image.save(TestEnvironment.artifactPath("subtitle-cue-lane.png"))
    }
}
