import QtQuick
import QtTest
import Ornik
import OrnikTest

// The speed-curve window on the real controller: a 4 s generated video clip (with its filmstrip) and
// a 3 s tone. Opening starts the session and the preview; scrubbing in the strip and "Add point" put a
// point at the middle of the source; dragging it up in the graph speeds the preview up; "Apply" adds
// the retimed copy on a new track as one undo step and closes the window; undo takes it away. The
// tone shows "Audio only" and its waveform; "Apply" after the clip moved changes nothing.
TestCase {
    id: testCase
    name: "SpeedCurveWindowReal"
    when: windowShown
    visible: true
    width: 200
    height: 200

    property int videoAsset: -1
    property int audioAsset: -1

    SpeedCurveWindow {
        id: speedWindow
    }

    function part(name) {
        const item = findChild(speedWindow.contentItem, name)
        verify(item, name)
        return item
    }

    function clipTrackOf(kind) {
        return EditorState.tracks.findIndex(track => track.clips.some(clip => clip.kind === kind))
    }

    function retimedClips() {
        const found = []
        EditorState.tracks.forEach(track => track.clips.forEach(clip => {
            if (String(clip.name).endsWith(" (retimed)"))
                found.push(clip)
        }))
        return found
    }

    function openOn(trackIndex, clipIndex) {
        speedWindow.openFor(trackIndex, clipIndex)
        tryCompare(speedWindow, "visible", true)
        tryVerify(() => part("graph").width > 0, 5000, "laid out")
        TestEnvironment.holdWindowActive(part("speedCurveContent"))
    }

    function closeWindow() {
        if (speedWindow.visible)
            mouseClick(part("cancelButton"))
        tryCompare(speedWindow, "visible", false)
        compare(EditorState.speedCurveSessionActive, false)
    }

    function initTestCase() {
        EditorState.newProject()
        const video = RealMode.makeMedia("qml-speedcurve-clip.mp4",
                                         ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4", "-c:v", "mpeg4", "-q:v", "5"])
        const tone = RealMode.makeMedia("qml-speedcurve-tone.wav",
                                        ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3",
                                         "-af", "volume=0.8", "-c:a", "pcm_s16le"])
        verify(video.toString() !== "" && tone.toString() !== "")
        AssetLibrary.importUrls([video, tone])
        tryCompare(AssetLibrary, "count", 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0 && AssetLibrary.assetAt(1).durationSeconds > 0,
                  20000, "both files are probed")
        for (let i = 0; i < 2; ++i) {
            if (AssetLibrary.assetAt(i).kind === "video")
                videoAsset = i
            else
                audioAsset = i
        }
        verify(videoAsset >= 0 && audioAsset >= 0)
        tryVerify(() => AssetLibrary.filmstripAt(videoAsset) !== "", 30000, "the import makes the strip")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(videoAsset)
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(audioAsset)
        verify(clipTrackOf("video") >= 0 && clipTrackOf("audio") >= 0)
    }

    function test_1_editAndApply() {
        const track = clipTrackOf("video")
        const original = EditorState.tracks[track].clips[0]
        fuzzyCompare(original.duration, 4, 0.05)
        const tracksBefore = EditorState.tracks.length
        const undoBefore = RealMode.undoCount()

        openOn(track, 0)
        verify(EditorState.speedCurveSessionActive)
        // No curve yet: two smooth points at the clip's speed.
        compare(speedWindow.points.map(p => [p.pos, p.speed, p.corner]), [[0, 1, false], [1, 1, false]])
        compare(part("stripFilmstrip").filmstripPath, AssetLibrary.filmstripAt(videoAsset))
        verify(!part("stripWaveform").visible)
        tryVerify(() => EditorState.speedCurveFrameSize.width > 0, 20000, "the preview shows a frame")
        verify(!part("audioOnlyNote").visible)
        fuzzyCompare(part("stage").aspect, 16 / 9, 0.01)
        compare(part("stagePicture").status, Image.Ready)
        fuzzyCompare(EditorState.speedCurveRetimedDuration, EditorState.speedCurveSourceDuration, 1e-3)
        compare(part("durationLabel").text, "4.00s → 4.00s")

        // Scrub to the middle of the source and add a point there.
        const strip = part("strip")
        mousePress(strip, Math.round(strip.width / 2), strip.height / 2)
        mouseMove(strip, Math.round(strip.width / 2), strip.height / 2 + 1, -1, Qt.LeftButton)
        mouseRelease(strip, Math.round(strip.width / 2), strip.height / 2)
        tryVerify(() => Math.abs(EditorState.speedCurveSourcePosition - 0.5) < 0.01, 5000, "the preview follows the strip")
        mouseClick(part("addPointButton"))
        compare(speedWindow.points.length, 3)
        compare(speedWindow.selectedPoint, 1)
        fuzzyCompare(EditorState.speedCurvePoints[1].pos, EditorState.speedCurveSourcePosition, 1e-3)
        compare(part("selectedSpeedLabel").text, "1.00×")

        // Drag it up to about 2x: the controller takes the curve once, at the end of the drag. The
        // selected sharp point has its handles on top, so clear the selection first; the drag selects.
        const plot = findChild(speedWindow.contentItem, "plot")
        mouseClick(plot, Math.round(plot.width * 0.8), Math.round(plot.height * 0.1))
        compare(speedWindow.selectedPoint, -1)
        const point = speedWindow.points[1]
        const from = Qt.point(Math.round(point.pos * plot.width), Math.round(speedWindow.curve.yForSpeed(1, plot.height)))
        const up = Math.round(speedWindow.curve.yForSpeed(1, plot.height) - speedWindow.curve.yForSpeed(2, plot.height))
        mousePress(plot, from.x, from.y)
        for (let i = 1; i <= 10; ++i)
            mouseMove(plot, from.x, from.y - Math.round(up * i / 10), -1, Qt.LeftButton)
        fuzzyCompare(EditorState.speedCurvePoints[1].speed, 1, 1e-9)
        mouseRelease(plot, from.x, from.y - up)
        compare(speedWindow.selectedPoint, 1)
        const dragged = EditorState.speedCurvePoints[1].speed
        fuzzyCompare(dragged, 2, 0.05)
        compare(speedWindow.points[1].speed, dragged)
        verify(EditorState.speedCurveRetimedDuration < 3.9, "retimed " + EditorState.speedCurveRetimedDuration)
        const retimed = EditorState.speedCurveRetimedDuration
        compare(part("durationLabel").text, "4.00s → " + retimed.toFixed(2) + "s")
        // The preview kept its time, which the new curve maps further into the source: the marker
        // and the graph's playhead show where.
        verify(EditorState.speedCurveSourcePosition > 0.55, "source " + EditorState.speedCurveSourcePosition)
        fuzzyCompare(part("stripMarker").x, EditorState.speedCurveSourcePosition * strip.width, 1e-6)
        fuzzyCompare(part("graphPlayhead").x, EditorState.speedCurveSourcePosition * plot.width, 1e-6)
        // Nothing has reached the project yet.
        compare(RealMode.undoCount(), undoBefore)

        // The strip's eight frames, faded in.
        tryVerify(() => part("stripFilmstrip").firstFrameReady, 20000, "the strip's pictures load")
        tryVerify(() => part("filmstripTiles").tiles()[0].coarseShown, 5000, "the first picture shows")
        waitForRendering(speedWindow.contentItem)
        grabImage(speedWindow.contentItem).save(TestEnvironment.artifactPath("speed-curve-window-real.png"))

        mouseClick(part("applyButton"))
        tryCompare(speedWindow, "visible", false)
        compare(EditorState.speedCurveSessionActive, false)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Custom speed applied")
        compare(EditorState.tracks.length, tracksBefore + 1)
        const copies = retimedClips()
        compare(copies.length, 1)
        fuzzyCompare(copies[0].duration, retimed, 1e-3)
        fuzzyCompare(copies[0].start, original.start, 1e-6)
        verify(copies[0].hasSpeedCurve)
        // The original clip keeps its length and has no curve.
        let kept = null
        EditorState.tracks.forEach(t => t.clips.forEach(clip => {
            if (clip.id === original.id)
                kept = clip
        }))
        verify(kept, "the original clip")
        fuzzyCompare(kept.duration, original.duration, 1e-6)
        verify(!kept.hasSpeedCurve)

        EditorState.undo()
        compare(retimedClips().length, 0)
        compare(EditorState.tracks.length, tracksBefore)
        fuzzyCompare(EditorState.tracks[track].clips[0].duration, original.duration, 1e-6)
    }

    // Cancel drops the session's edits: the next opening starts from the clip's own curve again.
    function test_2_cancelDiscards() {
        const track = clipTrackOf("video")
        openOn(track, 0)
        mouseClick(part("resetButton"))
        speedWindow.curve.addPointAt(0.5)
        compare(EditorState.speedCurvePoints.length, 3)
        const undoBefore = RealMode.undoCount()
        closeWindow()
        compare(RealMode.undoCount(), undoBefore)
        openOn(track, 0)
        compare(speedWindow.points.length, 2)
        compare(speedWindow.selectedPoint, -1)
        closeWindow()
    }

    function test_3_audioClip() {
        const track = clipTrackOf("audio")
        openOn(track, 0)
        verify(EditorState.speedCurveSessionActive)
        verify(part("audioOnlyNote").visible)
        compare(EditorState.speedCurveFilmstripPath, "")
        const wave = part("stripWaveform")
        verify(wave.visible)
        tryVerify(() => wave.peaks.length > 0, 20000, "the peaks arrive")
        verify(Math.max(...wave.peaks) > 0.5)
        // Play runs the preview; pause stops it where it got to.
        mouseClick(part("playButton"))
        tryCompare(EditorState, "speedCurvePlaying", true, 5000)
        compare(part("playButton").tooltip, "Pause")
        tryVerify(() => EditorState.speedCurvePosition > 0, 5000, "the preview moves")
        mouseClick(part("playButton"))
        tryCompare(EditorState, "speedCurvePlaying", false, 5000)
        verify(part("audioOnlyNote").visible)
        waitForRendering(speedWindow.contentItem)
        grabImage(speedWindow.contentItem).save(TestEnvironment.artifactPath("speed-curve-window-audio-real.png"))
        closeWindow()
    }

    // The clip at the session's indices is another clip now: refused, the window stays open.
    function test_4_applyAfterTheClipMoved() {
        const track = clipTrackOf("video")
        EditorState.addClipFromAssetAt(videoAsset, track, 10)
        compare(EditorState.tracks[track].clips.length, 2)
        openOn(track, 0)
        EditorState.selectClip(track, 0)
        EditorState.deleteSelectedClip()
        compare(EditorState.tracks[track].clips.length, 1)
        const undoBefore = RealMode.undoCount()
        mouseClick(part("applyButton"))
        compare(EditorState.lastMessage, "That clip moved — open Custom speed again")
        compare(RealMode.undoCount(), undoBefore)
        verify(speedWindow.visible)
        verify(EditorState.speedCurveSessionActive)
        closeWindow()
    }

    // A text clip is refused: the window opens without a curve and every edit reads back nothing.
    function test_5_refusedSession() {
        EditorState.addTextClip("Title", 0)
        const track = EditorState.tracks.findIndex(t => t.clips.some(c => c.kind === "text"))
        verify(track >= 0)
        openOn(track, 0)
        compare(EditorState.lastMessage, "Custom speed works on video and audio clips")
        compare(EditorState.speedCurveSessionActive, false)
        compare(speedWindow.points, [])
        mouseClick(part("addPointButton"))
        compare(speedWindow.points, [])
        compare(findChild(speedWindow.contentItem, "knob0"), null)
        compare(part("stagePicture").source.toString(), "")
        closeWindow()
    }
}
