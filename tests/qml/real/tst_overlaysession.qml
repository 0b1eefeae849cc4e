import QtQuick
import QtTest
import Ornik
import OrnikTest

// A session in the main window on the real controller with several clips: clips selected on the
// timeline, values typed in the inspector, the playhead moved across clips by clicks on the ruler and by
// keys, boxes picked on the preview. The transform overlay rebuilds its boxes all along; the session
// logs no QML warning (the harness fails the test on any).
TestCase {
    id: testCase
    name: "OverlaySessionReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1400
        window.height = 900
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 1400 && window.contentItem.height === 900)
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

    function clipItem(trackIndex, clipIndex) {
        const row = part(window, "trackRows").itemAt(trackIndex)
        verify(row, "track row " + trackIndex)
        return part(row, "clipRepeater").itemAt(clipIndex)
    }

    // A click on the ruler at timeline time `seconds`.
    function clickRuler(seconds) {
        const timeline = part(window, "timelinePanel")
        const strip = part(timeline, "seekStrip")
        const flick = part(timeline, "flick")
        const p = strip.mapToItem(window.contentItem, seconds * timeline.pxPerSecond - flick.contentX, strip.height / 2)
        mouseClick(window.contentItem, p.x, p.y)
    }

    function openTab(name) {
        ToolTips.hideAll()
        mouseClick(part(part(window, "propertiesPanel"), name))
    }

    function test_1_sessionAcrossClips() {
        const urls = [
            RealMode.makeMedia("qml-overlay-session-a.mp4",
                               ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2", "-pix_fmt", "yuv420p"]),
            RealMode.makeMedia("qml-overlay-session-b.mp4",
                               ["-f", "lavfi", "-i", "color=c=red:size=320x180:rate=25:duration=2", "-pix_fmt", "yuv420p"])
        ]
        verify(urls.every(url => url.toString() !== ""))
        AssetLibrary.importUrls(urls)
        tryCompare(AssetLibrary, "count", 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0 && AssetLibrary.assetAt(1).durationSeconds > 0,
                  20000, "the files are probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        EditorState.playheadSeconds = 2
        EditorState.addClipFromAsset(1)
        EditorState.addTextClip("Over both", 1)
        EditorState.playheadSeconds = 0.5
        const overlay = part(window, "transformOverlay")
        tryVerify(() => overlay.overlayClips.length > 0, 5000)
        waitForRendering(window.contentItem)

        const tracks = EditorState.tracks
        const clips = []
        for (let t = 0; t < tracks.length; ++t) {
            for (let c = 0; c < tracks[t].clips.length; ++c)
                clips.push([t, c])
        }
        compare(clips.length, 3)

        for (const tab of ["tab_general", "tab_transform"]) {
            for (const [t, c] of clips) {
                // The clip picked on the timeline, a value typed into the open tab, then the playhead
                // moved across the clips while the field still has the keys.
                mouseClick(clipItem(t, c))
                tryCompare(EditorState, "selectedClip", c)
                openTab(tab)
                const field = tab === "tab_general"
                    ? part(part(window, "generalInspector"), "startField")
                    : part(part(part(window, "transformInspector"), "row_x"), "valueField")
                mouseClick(field)
                keyClick(Qt.Key_End)
                keyClick(Qt.Key_Backspace)
                keyClick(Qt.Key_1)
                for (const seconds of [0.2, 1.5, 2.5, 3.8, 0.8])
                    clickRuler(seconds)
                keyClick(Qt.Key_Right)
                keyClick(Qt.Key_Left)
                waitForRendering(window.contentItem)
            }
        }

        // A box picked on the preview at each place of the playhead, and the playhead moved by keys.
        for (const seconds of [0.5, 1.5, 2.5]) {
            clickRuler(seconds)
            tryVerify(() => overlay.overlayClips.length > 0, 5000)
            const box = findChild(overlay, "handleFrame")
            verify(box)
            mouseClick(box.parent)
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_End)
            waitForRendering(window.contentItem)
        }

        // The title edited in place on the preview, then the playhead moved off it and back while the
        // editor is open: the edit commits as its box goes.
        for (const away of [0.4, 2.6]) {
            clickRuler(1.5)
            tryVerify(() => overlay.overlayClips.some(clip => clip.kind === "text"), 5000)
            const e = overlay.overlayClips.find(clip => clip.kind === "text")
            const scale = overlay.width / e.canvasWidth
            // The middle of the part of the box on the canvas (typed x values have moved it).
            const left = Math.max(0, e.x)
            const right = Math.min(e.canvasWidth, e.x + e.width)
            mouseDoubleClickSequence(overlay, (left + right) / 2 * scale, (e.y + e.height / 2) * scale)
            tryVerify(() => overlay.editingKey !== "", 5000, "the title's editor opens")
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_A)
            clickRuler(away)
            clickRuler(1.5)
            waitForRendering(window.contentItem)
        }
    }

    // An opened project of clips on six tracks: clips picked on the timeline and the playhead moved
    // across them by the ruler and by keys.
    function test_2_openedProject() {
        const media = RealMode.makeMedia("qml-overlay-session-many.mp4",
                                         ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=8",
                                          "-f", "lavfi", "-i", "sine=frequency=330:duration=8",
                                          "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-shortest"])
        verify(media.toString() !== "")
        const path = RealMode.temporaryPath("overlay-session.ornik")
        verify(RealMode.writeManyClipsBundle(path, 24, media, 8))
        EditorState.discardUnsavedChanges()
        EditorState.loadProject(Qt.url("file://" + path))
        tryVerify(() => EditorState.tracks.reduce((n, track) => n + track.clips.length, 0) === 24, 30000)
        waitForRendering(window.contentItem)
        const overlay = part(window, "transformOverlay")
        for (let t = 0; t < EditorState.tracks.length; ++t) {
            if (EditorState.tracks[t].clips.length === 0 || EditorState.tracks[t].type === "audio")
                continue
            for (const c of [0, 1]) {
                const item = clipItem(t, c)
                if (!item)
                    continue
                mouseClick(item)
                tryCompare(EditorState, "selectedTrack", t)
                for (const seconds of [0.5, 2.5, 4.5, 1.5])
                    clickRuler(seconds)
                keyClick(Qt.Key_Right)
                keyClick(Qt.Key_End)
                keyClick(Qt.Key_Home)
                waitForRendering(window.contentItem)
            }
        }
        verify(overlay.overlayClips.length > 0)
    }
}
