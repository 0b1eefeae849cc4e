import QtQuick
import QtTest
import Ornik
import OrnikTest

// Clip items in the timeline panel on the real controller: a text clip dragged 100 px to the right
// moves by 2 s as one "Clip moved", a right-end trim is one "Edit clip"; then a clip of every track
// type (one selected, one under an effect drag) is grabbed from the window.
TestCase {
    id: testCase
    name: "ClipItemReal"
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

    function init() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function trackOfType(type) {
        return EditorState.tracks.findIndex(track => track.type === type)
    }

    function clipItem(panel, trackIndex, clipIndex) {
        const row = findChild(panel, "trackRows").itemAt(trackIndex)
        verify(row, "row " + trackIndex)
        return findChild(row, "clipRepeater").itemAt(clipIndex)
    }

    // A left-button drag in window coordinates, in steps of `step` px.
    function drag(target, localX, localY, dx, step) {
        const from = target.mapToItem(testCase, localX, localY)
        mousePress(testCase, from.x, from.y, Qt.LeftButton)
        const steps = Math.ceil(Math.abs(dx) / step)
        for (let i = 1; i <= steps; ++i)
            mouseMove(testCase, from.x + dx * i / steps, from.y, -1, Qt.LeftButton)
        mouseRelease(testCase, from.x + dx, from.y, Qt.LeftButton)
        return Qt.point(Math.round(from.x + dx), Math.round(from.y))
    }

    function test_1_moveAndTrimATextClip() {
        EditorState.addTextClip("Title", 1)
        const t = trackOfType("text")
        verify(t >= 0)
        const before = EditorState.tracks[t].clips[0]
        fuzzyCompare(before.start, 1, 1e-6)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        const item = clipItem(panel, t, 0)
        compare(item.x, 51.5)
        const entries = RealMode.undoTexts().length

        // The item starts to follow past the 8 px threshold without a jump: carry it until it stands
        // 100 px right; its own x decides the start.
        const from = item.mapToItem(testCase, 100, item.height / 2)
        mousePress(testCase, from.x, from.y, Qt.LeftButton)
        let dx = 0
        while (dx < 16) {
            dx += 4
            mouseMove(testCase, from.x + dx, from.y, -1, Qt.LeftButton)
        }
        dx += 151.5 - item.x
        mouseMove(testCase, from.x + dx, from.y, -1, Qt.LeftButton)
        compare(item.x, 151.5)
        mouseRelease(testCase, from.x + dx, from.y, Qt.LeftButton)
        fuzzyCompare(EditorState.tracks[t].clips[0].start, 3, 1e-6)
        compare(RealMode.undoTexts().length, entries + 1)
        compare(RealMode.undoTexts()[entries], "Clip moved")
        compare(item.x, 151.5)
        verify(EditorState.selectionContains(t, 0))

        const handle = part(item, "rightTrimHandle")
        const duration = EditorState.tracks[t].clips[0].duration
        // Steps longer than the 150 ms snap reach, so the clip's own moving end never holds it.
        const end = drag(handle, handle.width / 2, item.height / 2, 50, 10)
        // The new end is the time under the pointer.
        const endSeconds = item.trackRow.mapFromItem(testCase, end.x, end.y).x / 50
        const trimmed = EditorState.tracks[t].clips[0]
        verify(trimmed.duration > duration + 0.8, "the clip grew")
        fuzzyCompare(trimmed.start + trimmed.duration, endSeconds, 0.021)
        compare(RealMode.undoTexts().length, entries + 2)
        compare(RealMode.undoTexts()[entries + 1], "Edit clip")
        EditorState.undo()
        fuzzyCompare(EditorState.tracks[t].clips[0].duration, duration, 1e-6)
    }

    function test_2_screenshotOfEveryTrackType() {
        const video = RealMode.makeMedia("qml-clipitem-video.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4",
                                                                    "-c:v", "mpeg4", "-q:v", "5"])
        const audio = RealMode.makeMedia("qml-clipitem-audio.wav", ["-f", "lavfi", "-i",
                                                                    "aevalsrc=0.8*sin(2*PI*220*t)*abs(sin(PI*t)):s=48000:d=4"])
        verify(video.toString() !== "" && audio.toString() !== "")
        AssetLibrary.importUrls([video, audio])
        tryCompare(AssetLibrary, "count", 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 3.9 && AssetLibrary.assetAt(1).durationSeconds > 3.9,
                  20000, "both files are probed")
        EditorState.addClipFromAssetAt(0, trackOfType("video"), 0)
        EditorState.addClipFromAssetOnNewTrack(1, 0)
        EditorState.addSubtitleClip(0.5)
        EditorState.addShapeClip("rectangle", 0.5)
        const v = trackOfType("video")
        const vClip = EditorState.tracks[v].clips.length - 1
        EditorState.beginPreviewDrag("Adjust fade")
        EditorState.previewSetClipFade(v, vClip, 0.8, 0.6)
        EditorState.commitPreviewDrag()
        EditorState.selectClip(trackOfType("subtitle"), 0)

        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        panel.dragState.effectDropTrackIndex = trackOfType("shape")
        panel.dragState.effectDropClipIndex = 0
        const types = EditorState.tracks.map(track => track.type)
        for (const type of ["video", "audio", "text", "subtitle", "shape"])
            verify(types.indexOf(type) >= 0, type)

        const a = trackOfType("audio")
        const audioItem = clipItem(panel, a, 0)
        verify(part(audioItem, "waveformHost").visible)
        const canvas = part(audioItem, "waveformCanvas")
        verify(canvas.sourceAnswers, "the controller answers the bars without a script call")
        tryVerify(() => canvas.peaks.some(level => level > 0.3), 20000, "decoded peaks arrive")
        compare(canvas.peaks.length, Math.ceil(canvas.width), "a level per pixel of the slice")
        const videoItem = clipItem(panel, v, vClip)
        tryVerify(() => !part(videoItem, "clipFilmstrip").loading, 20000, "the filmstrip loads")
        const subtitleDot = findChild(clipItem(panel, trackOfType("subtitle"), 0), "fadeInHandle")
        verify(subtitleDot === null || !subtitleDot.visible, "no fade dot on a subtitle")
        compare(part(clipItem(panel, trackOfType("subtitle"), 0), "clipBackground").border.width, 1.5)
        verify(part(clipItem(panel, trackOfType("shape"), 0), "effectDropTint").visible)
        wait(300)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-clip-items-real.png"))
    }
}
