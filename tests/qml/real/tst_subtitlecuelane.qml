import QtQuick
import QtTest
import Ornik
import OrnikTest

// The subtitle cue lane in the timeline panel on the real controller: a subtitle clip imported from a
// small SRT file beside a tone clip. The subtitles tab of the properties panel shows the lane; its
// blocks are the clip's cues over the voice waveform, and a drag of a block is one undo step.
TestCase {
    id: testCase
    name: "SubtitleCueLaneReal"
    when: windowShown
    visible: true
    width: 1300
    height: 520

    readonly property int desktopDark: 2
    readonly property string srt: "1\n00:00:01,000 --> 00:00:02,000\nHello there\n\n"
                                  + "2\n00:00:03,000 --> 00:00:04,500\nSecond line\n\n"

    Row {
        anchors.fill: parent

        TimelinePanel {
            id: timeline
            width: 960
            height: parent.height
        }

        PropertiesPanel {
            id: properties
            width: 340
            height: parent.height
        }
    }

    function lane() {
        const found = findChild(timeline, "subtitleLane")
        verify(found, "subtitleLane")
        return found
    }

    function block(index) {
        const found = findChild(lane(), "cueBlock_" + index)
        verify(found, "block " + index)
        return found
    }

    function subtitleTrack() {
        return EditorState.tracks.findIndex(track => track.type === "subtitle")
    }

    function cueSpans() {
        return EditorState.selectedClipData.subtitleCues.map(cue => [cue.start, cue.end])
    }

    function test_1_importedCuesShowInTheLane() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        const tone = RealMode.makeMedia("qml-subtitle-lane-tone.wav",
                                        ["-f", "lavfi", "-i", "sine=frequency=300:sample_rate=48000:duration=6",
                                         "-c:a", "pcm_s16le"])
        verify(tone.toString() !== "")
        AssetLibrary.importUrls([tone])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)

        const url = RealMode.writeTemporaryText("lane.srt", srt)
        verify(url.toString() !== "")
        verify(EditorState.importSubtitleFile(url, 0))
        verify(subtitleTrack() >= 0)
        compare(EditorState.selectedClipData.kind, "subtitle")
        compare(cueSpans(), [[1, 2], [3, 4.5]])
        compare(EditorState.selectedClipData.duration, 4.5, "the clip ends with its last cue")
        // Room after the last cue for the drags below.
        EditorState.setClipDuration(EditorState.selectedTrack, EditorState.selectedClip, 30)

        compare(lane().visible, false, "hidden until the subtitles tab is open")
        mouseClick(findChild(properties, "tab_subtitles"))
        verify(EditorState.subtitleEditing)
        tryCompare(lane(), "height", 46)
        compare(findChild(lane(), "cueCount").text, "2 caption(s)")
        compare(findChild(block(0), "cueLabel").text, "Hello there")
        const pps = timeline.pxPerSecond
        compare(block(1).x, 3 * pps)
        fuzzyCompare(block(1).width, 1.5 * pps, 1e-9)

        const wave = findChild(lane(), "voiceWaveform")
        fuzzyCompare(wave.width, 6 * pps, 1e-6)
        tryVerify(() => wave.peaks.length > 0, 20000, "the voice peaks arrive")
        compare(wave.peaks.length, wave.peakCount)
    }

    function test_2_dragIsOneUndoStep() {
        const before = JSON.stringify(EditorState.selectedClipData.subtitleCues)
        const undoBefore = RealMode.undoCount()
        const pps = timeline.pxPerSecond
        const body = findChild(block(1), "body")
        const mapped = body.mapToItem(testCase, body.width / 2, body.height / 2)
        const from = Qt.point(Math.round(mapped.x), Math.round(mapped.y))
        const dx = Math.round(pps)
        mousePress(testCase, from.x, from.y)
        for (let i = 1; i <= 20; ++i)
            mouseMove(testCase, from.x + dx * i / 20, from.y, -1, Qt.LeftButton)
        mouseRelease(testCase, from.x + dx, from.y)
        tryCompare(lane().laneState, "anyDragging", false)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Adjust subtitle timing")
        const moved = cueSpans()[1]
        fuzzyCompare(moved[0], 3 + dx / pps, 1e-5)
        fuzzyCompare(moved[1] - moved[0], 1.5, 1e-5)
        fuzzyCompare(block(1).x, moved[0] * pps, 1e-3)
        compare(EditorState.selectedSubtitleCue, -1, "a drag selects nothing")

        mouseClick(findChild(block(0), "body"))
        compare(EditorState.selectedSubtitleCue, 0)
        compare(RealMode.undoCount(), undoBefore + 1, "a tap is no edit")
        tryCompare(block(0), "opacity", 1, 5000)
        waitForRendering(timeline)
        grabImage(testCase).save(TestEnvironment.artifactPath("subtitle-cue-lane-real.png"))

        EditorState.undo()
        compare(JSON.stringify(EditorState.selectedClipData.subtitleCues), before)
        compare(block(1).x, 3 * pps)
    }
}
