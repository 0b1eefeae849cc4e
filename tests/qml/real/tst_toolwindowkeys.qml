import QtQuick
import QtTest
import Ornik
import OrnikTest

// The action keys pressed in each tool window the main window opens, on the real controller: play,
// undo, save and the timeline's tool keys act as they do in the main window, a list opened in a tool
// window keeps its own keys, and the main window's keys work again once the tool window is closed.
TestCase {
    id: testCase
    name: "ToolWindowKeysReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property url mediaUrl

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        // The settings outlive a run: the three keys as they ship.
        EditorState.setShortcut("playPause", "Space")
        EditorState.setShortcut("undo", "Ctrl+Z")
        EditorState.setShortcut("save", "Ctrl+S")
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1400
        window.height = 900
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        mediaUrl = RealMode.makeMedia("qml-toolwindowkeys-3s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=3",
                                                                   "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                                                                   "-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac", "-shortest"])
        verify(mediaUrl.toString() !== "")
        AssetLibrary.importUrls([mediaUrl])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 2.5, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        EditorState.saveProject(Qt.url("file://" + RealMode.temporaryPath("tool-window-keys.ornik")))
        tryCompare(EditorState, "hasUnsavedChanges", false)
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        if (EditorState.playback.playing)
            EditorState.togglePlayback()
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function clipCount() {
        return EditorState.tracks.reduce((sum, track) => sum + track.clips.length, 0)
    }

    function videoClip() {
        const t = EditorState.tracks.findIndex(track => track.clips.some(clip => clip.kind === "video"))
        verify(t >= 0, "a video clip")
        return { track: t, clip: EditorState.tracks[t].clips.findIndex(clip => clip.kind === "video") }
    }

    // Each tool window, opened as the inspector opens it.
    function test_keysInAToolWindow_data() {
        return [
            { tag: "cut out", name: "segmentationWindow", open: (c) => window.openSegmentation(c.track, c.clip, 0, 3) },
            { tag: "remove noise", name: "denoiseWindow", open: (c) => window.openDenoise(c.track, c.clip, 3) },
            { tag: "custom speed", name: "speedCurveWindow", open: (c) => window.openSpeedCurve(c.track, c.clip) },
        ]
    }

    function test_keysInAToolWindow(data) {
        const tool = part(window, data.name)
        const clip = videoClip()
        data.open(clip)
        tryCompare(tool, "visible", true)
        verify(TestEnvironment.holdWindowActive(tool.contentItem), "the tool window takes the keys")
        tryVerify(() => tool.active, 2000, "the tool window is the active one")
        waitForRendering(tool.contentItem)

        keyClick(Qt.Key_Space)
        tryVerify(() => EditorState.playback.playing, 3000, "Space plays the timeline")
        keyClick(Qt.Key_Space)
        tryVerify(() => !EditorState.playback.playing, 3000, "Space again stops it")

        const clips = clipCount()
        EditorState.addTextClip("Undone", 4)
        compare(clipCount(), clips + 1)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(clipCount(), clips, "Ctrl+Z undoes the add")

        const timeline = part(window, "timelinePanel")
        keyClick(Qt.Key_B)
        compare(timeline.timelineTool, "split", "B takes the cut tool")
        keyClick(Qt.Key_V)
        compare(timeline.timelineTool, "", "V takes the select tool")

        EditorState.addTextClip("Saved", 4)
        verify(EditorState.hasUnsavedChanges)
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryCompare(EditorState, "hasUnsavedChanges", false)

        tool.close()
        tryCompare(tool, "visible", false)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(clipCount(), clips, "the main window's undo takes the saved title away")
        EditorState.saveProject(Qt.url("file://" + RealMode.temporaryPath("tool-window-keys.ornik")))
        tryCompare(EditorState, "hasUnsavedChanges", false)
    }

    // The cut-out window's output list, opened by a click: while it is open its keys stay in it (Space
    // plays nothing, Escape closes only the list); closed, Escape reaches the action again.
    function test_listInAToolWindow() {
        const tool = part(window, "segmentationWindow")
        const clip = videoClip()
        EditorState.selectClip(clip.track, clip.clip)
        window.openSegmentation(clip.track, clip.clip, 0, 3)
        tryCompare(tool, "visible", true)
        verify(TestEnvironment.holdWindowActive(tool.contentItem))
        const box = part(tool.contentItem, "outputBox")
        waitForRendering(tool.contentItem)
        for (let round = 0; round < 2; ++round) {
            const chosen = box.currentIndex
            mouseClick(box)
            tryCompare(box.popup, "opened", true)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryCompare(box.popup, "visible", false)
            compare(box.currentIndex, chosen, "Escape picks nothing")
            verify(!EditorState.playback.playing, "Space stayed in the list")
            compare(EditorState.selectedClip, clip.clip, "Escape stayed in the list")
        }
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(box.popup, "visible", false)
        compare(box.currentIndex, 1, "Return picks the next row")
        keyClick(Qt.Key_Escape)
        compare(EditorState.selectedClip, -1, "with the list closed, Escape clears the selection")

        tool.close()
        tryCompare(tool, "visible", false)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
    }
}
