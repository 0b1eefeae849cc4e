import QtQuick
import QtTest
import Ornik
import OrnikTest

// The cut-out window on the real controller and the "segment" image provider, with a stand-in
// segmenter (a disc around each include point) over the real frame reads and matte writer: the session
// frame arrives letterboxed, a click adds a point whose mask shows over the frame, a right click on a
// marker adds an exclude point and a left click removes one, a new moment drops the points, a cancelled
// run keeps them, and a finished run adds the two clips and closes the window, ending the session.
TestCase {
    id: testCase
    name: "SegmentationWindowReal"
    when: windowShown
    visible: true
    width: 200
    height: 200

    property int videoTrack: -1

    SegmentationWindow {
        id: cutoutWindow
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function part(name) {
        const item = findChild(cutoutWindow.contentItem, name)
        verify(item, name)
        return item
    }

    // Points show as markers once the controller announces them, with their preview mask.
    function clickFrame(nx, ny, button) {
        const stage = cutoutWindow.stage
        mouseClick(part("stageMouseArea"), stage.fitX + nx * stage.fitW, stage.fitY + ny * stage.fitH, button)
    }

    function waitForPrompting() {
        tryVerify(() => EditorState.segmentSessionActive && !EditorState.segmentEncoding, 20000, "the frame is ready")
        tryCompare(part("frameImage"), "status", Image.Ready, 5000)
    }

    function openWindow() {
        const clip = EditorState.tracks[videoTrack].clips[0]
        cutoutWindow.openFor(videoTrack, 0, clip.start, clip.duration)
        tryCompare(cutoutWindow, "visible", true, 5000)
        tryCompare(cutoutWindow.contentItem, "width", cutoutWindow.width, 5000)
        TestEnvironment.holdWindowActive(cutoutWindow.contentItem)
        waitForPrompting()
    }

    function test_1_setUp() {
        const video = RealMode.makeMedia("qml-cutout-320x160.mp4",
                                         ["-f", "lavfi", "-i", "testsrc2=size=320x160:rate=10:duration=2",
                                          "-pix_fmt", "yuv420p"])
        verify(video.toString() !== "")
        AssetLibrary.importUrls([video])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.addClipFromAssetOnNewTrack(0, 0)
        videoTrack = EditorState.tracks.findIndex(track => track.clips.length > 0)
        verify(videoTrack >= 0)
        RealMode.installToolStandIns()
    }

    function test_2_promptOnTheFrame() {
        openWindow()
        compare(part("modelLabel").text, "AI: not installed", "read when the window was made, before the stand-in")
        const size = EditorState.segmentFrameSize
        verify(size.width > 0 && size.height > 0)
        fuzzyCompare(cutoutWindow.stage.aspect, size.width / size.height, 1e-9)
        fuzzyCompare(cutoutWindow.stage.fitW / cutoutWindow.stage.fitH, 2, 0.02)
        compare(part("runButton").enabled, false)

        clickFrame(0.5, 0.5, Qt.LeftButton)
        tryCompare(part("markerRepeater"), "count", 1, 20000)
        const point = EditorState.segmentPoints[0]
        fuzzyCompare(point.x, 0.5, 0.01)
        fuzzyCompare(point.y, 0.5, 0.01)
        compare(point.include, true)
        tryCompare(part("markerRepeater"), "count", 1, 5000)
        const mask = part("maskImage")
        tryCompare(mask, "status", Image.Ready, 5000)
        compare(mask.sourceSize, size)
        compare(part("runButton").enabled, true)
        compare(part("clearPointsButton").enabled, true)
        waitForRendering(cutoutWindow.contentItem)
        grabImage(cutoutWindow.contentItem).save(TestEnvironment.artifactPath("segmentationwindow-real.png"))
    }

    function test_3_markers() {
        const marker = part("markerRepeater").itemAt(0)
        mouseClick(marker, 7, 7, Qt.RightButton)
        tryCompare(part("markerRepeater"), "count", 2, 20000)
        compare(EditorState.segmentPoints[1].include, false, "a right click on a marker adds an exclude point")
        tryCompare(part("markerRepeater"), "count", 2, 5000)
        mouseClick(part("markerRepeater").itemAt(1), 7, 7, Qt.LeftButton)
        tryCompare(part("markerRepeater"), "count", 1, 20000)
        compare(EditorState.segmentPoints[0].include, true)
        // A click on the bar beside the 2:1 frame adds nothing.
        const stage = cutoutWindow.stage
        if (stage.fitY > 2) {
            mouseClick(part("stageMouseArea"), stage.width / 2, stage.fitY / 2)
            wait(50)
            compare(EditorState.segmentPoints.length, 1)
        }
    }

    function test_4_newMomentDropsThePoints() {
        const revision = EditorState.segmentRevision
        const slider = cutoutWindow.frameSlider
        mouseClick(slider, slider.width / 2, slider.height / 2)
        tryVerify(() => EditorState.segmentRevision > revision, 20000, "the new frame arrives")
        waitForPrompting()
        compare(EditorState.segmentPoints.length, 0)
        compare(part("markerRepeater").count, 0)
        compare(part("runButton").enabled, false)
    }

    function test_5_cancelledRunKeepsThePoints() {
        clickFrame(0.3, 0.5, Qt.LeftButton)
        tryCompare(part("markerRepeater"), "count", 1, 20000)
        const trackCount = EditorState.tracks.length
        const finished = signalSpy.createObject(testCase, { target: EditorState, signalName: "segmentationFinished" })
        RealMode.holdToolStandIns(true)
        mouseClick(part("runButton"))
        tryCompare(EditorState, "segmenting", true, 5000)
        compare(part("runButton").text, "Cutting out… 0%")
        verify(part("progressRing").indeterminate)
        verify(part("progressColumn").visible)
        waitForRendering(cutoutWindow.contentItem)
        grabImage(cutoutWindow.contentItem).save(TestEnvironment.artifactPath("segmentationwindow-real-running.png"))
        mouseClick(part("progressCancel"))
        RealMode.holdToolStandIns(false)
        finished.wait(20000)
        compare([finished.signalArguments[0][0], finished.signalArguments[0][1]], [false, "Cutout cancelled"])
        compare(cutoutWindow.visible, true)
        compare(EditorState.segmentSessionActive, true)
        compare(EditorState.segmentPoints.length, 1, "the points stay for another run")
        compare(EditorState.tracks.length, trackCount)
        // A spy that is only destroyed stays connected until it is gone and errs on a later signal.
        finished.target = null
        finished.destroy()
    }

    function test_6_finishedRunAddsTwoClipsAndCloses() {
        const trackCount = EditorState.tracks.length
        const finished = signalSpy.createObject(testCase, { target: EditorState, signalName: "segmentationFinished" })
        compare(cutoutWindow.outputBox.currentValue, "clips")
        mouseClick(part("runButton"))
        finished.wait(30000)
        compare(finished.signalArguments[0][0], true)
        tryCompare(cutoutWindow, "visible", false, 5000)
        compare(EditorState.segmentSessionActive, false, "closing ended the session")
        compare(EditorState.tracks.length, trackCount + 2)
        const names = EditorState.tracks.slice(0, 2).map(track => track.clips[0].name)
        verify(names.some(name => name.endsWith(" (foreground)")), names.join())
        verify(names.some(name => name.endsWith(" (background)")), names.join())
        // A spy that is only destroyed stays connected until it is gone and errs on a later signal.
        finished.target = null
        finished.destroy()
    }

    function test_7_noClipThere() {
        // No clip at those indexes, no session: the window opens all the same with nothing to mark.
        cutoutWindow.openFor(videoTrack, 9, 0, 0)
        tryCompare(cutoutWindow, "visible", true, 5000)
        compare(EditorState.segmentSessionActive, false)
        compare(part("stageMouseArea").enabled, false)
        compare(part("frameImage").source.toString(), "")
        cutoutWindow.close()
        tryCompare(cutoutWindow, "visible", false, 5000)
    }
}
