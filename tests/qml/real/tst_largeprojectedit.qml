import QtQuick
import QtTest
import Ornik
import OrnikTest

// The whole main window on the real controller with a project of 300 clips on six tracks: deleting the
// selected clip, undoing and redoing it show in the timeline (the clip count of the rows and a frame
// drawn after it) quickly. Each edit's time, from the call to the first frame after the rows changed,
// goes to the log. Medians over three rounds, so that one stall of a loaded machine does not decide.
TestCase {
    id: testCase
    name: "LargeProjectEditReal"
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
    // With room for a loaded machine: a delete shows in under 100 ms on an idle one and in about 250 ms
    // while a build runs beside it (figures in docs/performance.md).
    readonly property int deleteLimitMs: 400
    readonly property int anyEditLimitMs: 1000

    Connections {
        target: testCase.window
        function onFrameSwapped() {
            testCase.frames += 1
            testCase.lastFrameMs = Date.now()
        }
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

    // Runs `edit`, waits for the rows to hold `expected` clips and a frame after that; the time in ms.
    function timeEdit(timeline, edit, expected) {
        const started = Date.now()
        edit()
        tryVerify(() => clipTotal(timeline) === expected, 10000, "the rows hold " + expected + " clips")
        const changed = Date.now()
        window.contentItem.update()
        tryVerify(() => lastFrameMs >= changed, 10000, "a frame after the edit")
        return lastFrameMs - started
    }

    function test_editShowsQuickly() {
        const media = RealMode.makeMedia("window-many-clips.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                                   "-f", "lavfi", "-i", "sine=frequency=330:duration=20",
                                                                   "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-shortest"])
        verify(media.toString() !== "", "media made")
        const path = RealMode.temporaryPath("window-many-clips-edit.ornik")
        verify(RealMode.writeManyClipsBundle(path, 300, media, 20))
        const timeline = part(window.contentItem, "timelinePanel")
        EditorState.loadProject(Qt.url("file://" + path))
        tryVerify(() => !EditorState.projectLoading && clipTotal(timeline) === 300, 60000, "the tracks are in")
        waitForRendering(window.contentItem)
        wait(500)

        const deletes = []
        const others = []
        for (let round = 0; round < 3; ++round) {
            EditorState.selectClip(0, 1)
            waitForRendering(window.contentItem)
            deletes.push(timeEdit(timeline, () => EditorState.deleteSelectedClip(), 299))
            others.push(timeEdit(timeline, () => EditorState.undo(), 300))
            others.push(timeEdit(timeline, () => EditorState.redo(), 299))
            others.push(timeEdit(timeline, () => EditorState.undo(), 300))
        }
        console.log("300 clips: delete shown after", deletes.join(" "), "ms; undo/redo/undo after", others.join(" "), "ms")
        const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)]
        verify(median(deletes) <= deleteLimitMs, "a delete showed after " + median(deletes) + " ms (median)")
        const longest = Math.max(...deletes, ...others)
        verify(longest <= anyEditLimitMs, "an edit showed after " + longest + " ms")
        compare(timeline.trackModel.clipModel(0).clipCount, 50)
    }
}
