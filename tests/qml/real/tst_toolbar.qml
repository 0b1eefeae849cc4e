import QtQuick
import QtTest
import Ornik
import OrnikTest

// The timeline toolbar on the real controller: a 20 s text clip, the bookmark button at 12.5 s adds
// "Mark 13", the toolbar at 1280 px (cut tool active, merge and redo disabled) is grabbed from the
// window, and the undo button takes the bookmark away again.
TestCase {
    id: testCase
    name: "ToolbarReal"
    when: windowShown
    visible: true
    width: 1280
    height: 240

    readonly property int desktopDark: 2

    TimelinePanel {
        id: panel
        anchors.fill: parent
    }

    function part(name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function test_bookmarkThenUndo() {
        EditorState.addTextClip("Title", 0)
        const t = EditorState.tracks.findIndex(track => track.type === "text")
        verify(t >= 0)
        EditorState.setClipDuration(t, 0, 20)
        fuzzyCompare(EditorState.durationSeconds, 20, 1e-6)
        EditorState.playheadSeconds = 12.5
        compare(EditorState.playheadSeconds, 12.5)
        compare(part("timeReadout").text, "00:13 / 00:20")
        compare(EditorState.bookmarks.length, 0)

        const bookmark = part("bookmarkButton")
        const undo = part("undoButton")
        const redo = part("redoButton")
        const merge = part("mergeButton")
        mouseClick(bookmark)
        compare(EditorState.bookmarks.length, 1)
        fuzzyCompare(EditorState.bookmarks[0].seconds, 12.5, 1e-9)
        compare(EditorState.bookmarks[0].label, "Mark 13")
        verify(undo.enabled)
        verify(!redo.enabled)
        verify(!merge.enabled)

        mouseClick(part("cutToolButton"))
        compare(panel.timelineTool, "split")
        verify(part("cutToolButton").active)
        verify(!part("selectToolButton").active)
        const toolbar = part("toolbar")
        compare(toolbar.width, 1280)
        verify(part("sceneBadge").visible)
        tryCompare(merge.background, "opacity", 0.5)
        tryCompare(redo.background, "opacity", 0.5)
        wait(Theme.durationFast + 60)
        waitForRendering(panel)
        grabImage(toolbar).save(TestEnvironment.artifactPath("timeline-toolbar-real-1280.png"))

        mouseClick(undo)
        compare(EditorState.bookmarks.length, 0)
        verify(redo.enabled)
        compare(EditorState.tracks[t].clips.length, 1)
    }
}
