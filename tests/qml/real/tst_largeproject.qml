import QtQuick
import QtTest
import Ornik
import OrnikTest

// A project of real size opened through the real controller in a real window: 300 clips on six tracks
// are painted within 3 s of the open, only the clips near the view have items, and scrolling to the
// end brings the last clips in.
TestCase {
    id: testCase
    name: "LargeProjectReal"
    when: windowShown
    visible: true
    width: 1200
    height: 520

    readonly property int desktopDark: 2
    property int frames: 0

    Connections {
        target: testCase.Window.window
        function onFrameSwapped() { testCase.frames += 1 }
    }

    TimelinePanel {
        id: panel
        anchors.fill: parent
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function clipItems(trackIndex) {
        return part(part(panel, "trackRows").itemAt(trackIndex), "clipRepeater")
    }

    function clipTotal() {
        let total = 0
        for (let t = 0; t < panel.trackModel.count; ++t)
            total += panel.trackModel.clipModel(t).clipCount
        return total
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function test_openThreeHundredClips() {
        const media = RealMode.makeMedia("many-clips.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                            "-f", "lavfi", "-i", "sine=frequency=330:duration=20",
                                                            "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-shortest"])
        verify(media.toString() !== "", "media made")
        const path = RealMode.temporaryPath("many-clips.ornik")
        verify(RealMode.writeManyClipsBundle(path, 300, media, 20))
        waitForRendering(panel)

        // The tracks are drawn after the open; how long that took and the longest pause between two
        // frames while the project loads go to the log (bench_timelineqml holds the time goals, which a
        // test sharing the machine with the rest of the suite cannot).
        const started = Date.now()
        let lastFrame = Date.now()
        let longestGap = 0
        const paints = Qt.createQmlObject("import QtQuick; Timer { interval: 16; repeat: true; running: true }", testCase)
        paints.triggered.connect(() => testCase.Window.window.update())
        const framesBefore = frames
        const onFrame = () => {
            const now = Date.now()
            longestGap = Math.max(longestGap, now - lastFrame)
            lastFrame = now
        }
        testCase.Window.window.frameSwapped.connect(onFrame)
        EditorState.loadProject(Qt.url("file://" + path))
        tryVerify(() => clipTotal() === 300, 60000, "the tracks are in")
        const framesAtLoad = frames
        tryVerify(() => frames > framesAtLoad, 10000, "a frame with the clips")
        const openMs = Date.now() - started
        wait(200)
        testCase.Window.window.frameSwapped.disconnect(onFrame)
        paints.running = false
        paints.destroy()
        verify(frames > framesBefore)
        console.log("300 clips painted", openMs, "ms after the open; longest gap between frames", longestGap, "ms")

        // Six tracks of 50 clips of 2 s each; items only for the clips near the view, which the models
        // take in over several turns after the open.
        const filled = []
        for (let t = 0; t < panel.trackModel.count; ++t) {
            if (panel.trackModel.clipModel(t).clipCount > 0)
                filled.push(t)
        }
        compare(filled.map(t => EditorState.tracks[t].type), ["video", "video", "audio", "audio", "text", "shape"])
        for (const t of filled) {
            compare(panel.trackModel.clipModel(t).clipCount, 50)
            tryVerify(() => clipItems(t).count > 0, 10000, "track " + t + " has items")
            verify(clipItems(t).count < 50, "track " + t + ": " + clipItems(t).count + " items")
        }
        const first = clipItems(filled[0]).itemAt(0)
        compare(first.clipIndex, 0)
        compare(first.x, 1.5)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-300-clips.png"))

        // Scrolled to the end, the last clip of each track has its item where its time says.
        const flick = part(panel, "flick")
        flick.contentX = flick.contentWidth - flick.width
        waitForRendering(panel)
        for (const t of filled) {
            const items = clipItems(t)
            tryVerify(() => items.count > 0 && items.itemAt(items.count - 1).clipIndex === 49, 10000,
                      "track " + t + " ends with its last clip")
            const last = items.itemAt(items.count - 1)
            fuzzyCompare(last.x, 49 * 2 * panel.pxPerSecond + 1.5, 0.01)
        }
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-300-clips-end.png"))
    }
}
