import QtQuick
import QtTest
import Ornik
import OrnikTest

// The whole main window on the real controller opens a project of 300 clips on six tracks: the open
// paints its progress state at once, ends it once the project is in, and paints the clips. How long
// that took and every pause between frames over 100 ms go to the log: the time goals (clips painted
// within 3 s, no pause over 100 ms) are the timeline benchmark's, which a test sharing the machine with
// the rest of the suite cannot hold. What it holds with room to spare on a loaded machine: one pause,
// the one that takes in the tracks, of at most longestPauseLimitMs, and every other one under
// otherPauseLimitMs (the clips' items made in one go, or a second full timeline update during the
// open, would break that). With the pointer resting on a clip afterwards, the idle window draws
// nothing for 5 s.
TestCase {
    id: testCase
    name: "LargeProjectWindowReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property Window window: null
    property int frames: 0
    property real lastFrameMs: 0
    property real longestGapMs: 0
    property bool measuring: false
    property real measureStartMs: 0
    // Each pause over 100 ms while measuring, as "at+gap" in ms from the open, and its length alone.
    property var longPauses: []
    property var longPauseLengths: []
    readonly property int longestPauseLimitMs: 600
    readonly property int otherPauseLimitMs: 300

    Connections {
        target: testCase.window
        function onFrameSwapped() {
            const now = Date.now()
            testCase.frames += 1
            if (testCase.measuring) {
                const gap = now - testCase.lastFrameMs
                testCase.longestGapMs = Math.max(testCase.longestGapMs, gap)
                if (gap > 100) {
                    testCase.longPauses.push((testCase.lastFrameMs - testCase.measureStartMs) + "+" + gap)
                    testCase.longPauseLengths.push(gap)
                }
            }
            testCase.lastFrameMs = now
        }
    }

    // Asks for a frame every 16 ms while a measure runs, so a pause between frames is the GUI thread's.
    Timer {
        id: repaints
        interval: 16
        repeat: true
        onTriggered: testCase.window.contentItem.update()
    }

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1280
        window.height = 800
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function clipTotal(timeline) {
        let total = 0
        for (let t = 0; t < timeline.trackModel.count; ++t)
            total += timeline.trackModel.clipModel(t).clipCount
        return total
    }

    function test_1_opensWhileDrawing() {
        const media = RealMode.makeMedia("window-many-clips.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                                   "-f", "lavfi", "-i", "sine=frequency=330:duration=20",
                                                                   "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-shortest"])
        verify(media.toString() !== "", "media made")
        const path = RealMode.temporaryPath("window-many-clips.ornik")
        verify(RealMode.writeManyClipsBundle(path, 300, media, 20))
        const timeline = part(window.contentItem, "timelinePanel")
        const progress = part(window.contentItem, "projectLoadingIndicator")

        let progressShownMs = -1
        let longestAfterProgress = 0
        const started = Date.now()
        lastFrameMs = started
        measureStartMs = started
        repaints.start()
        EditorState.loadProject(Qt.url("file://" + path))
        verify(EditorState.projectLoading, "the open shows its progress state at once")
        tryVerify(() => progress.visible && frames > 0 && lastFrameMs > started, 3000, "the progress state is painted")
        progressShownMs = lastFrameMs - started
        verify(progressShownMs <= 500, "progress state painted after " + progressShownMs + " ms")
        if (EditorState.projectLoading)
            grabImage(window.contentItem).save(TestEnvironment.artifactPath("main-window-opening.png"))
        // Writing that picture is the test's own work: the pauses are counted from here on.
        lastFrameMs = Date.now()
        longestGapMs = 0
        measuring = true
        tryVerify(() => !EditorState.projectLoading && clipTotal(timeline) === 300, 60000, "the tracks are in")
        const framesAtLoad = frames
        tryVerify(() => frames > framesAtLoad, 10000, "a frame with the clips")
        const paintedMs = lastFrameMs - started
        wait(300)
        measuring = false
        repaints.stop()
        longestAfterProgress = longestGapMs
        console.log("300 clips in the main window: progress painted", progressShownMs, "ms, clips painted",
                    paintedMs, "ms after the open; longest pause between frames since the progress state",
                    longestAfterProgress, "ms; pauses over 100 ms (start+length):", longPauses.join(" "))
        const pauses = longPauseLengths.slice().sort((a, b) => b - a)
        verify(longestAfterProgress <= longestPauseLimitMs, "longest pause " + longestAfterProgress + " ms")
        verify(pauses.length < 2 || pauses[1] <= otherPauseLimitMs,
               "a second pause of " + pauses[1] + " ms besides the one of the clips' items")
        verify(!progress.visible, "the progress state is gone")
        compare(EditorState.lastMessage, "Project loaded")
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("main-window-300-clips.png"))
    }

    function test_2_idleOnAClipDrawsNothing() {
        const timeline = part(window.contentItem, "timelinePanel")
        compare(clipTotal(timeline), 300)
        const clip = part(part(timeline, "trackRows").itemAt(0), "clipRepeater").itemAt(1)
        verify(clip)
        // Whatever the open started (the toast of the open, pictures of the media) settles first.
        const toasts = part(window.contentItem, "toastColumn")
        tryVerify(() => toasts.height === 0, 20000, "the toast of the open is gone")
        let quiet = false
        for (let i = 0; i < 15 && !quiet; ++i) {
            const before = frames
            wait(1500)
            quiet = frames === before
        }
        verify(quiet, "the window comes to rest")
        // Hover fades settle first.
        mouseMove(clip, clip.width / 2 - 30, clip.height / 2)
        mouseMove(clip, clip.width / 2, clip.height / 2)
        wait(1500)
        const before = frames
        wait(5000)
        compare(frames - before, 0, "frames drawn over 5 s with the pointer resting on a clip")
    }
}
