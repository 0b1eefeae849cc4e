import QtQuick
import QtTest
import Ornik
import OrnikTest

// The track header column in the timeline panel on the real controller: the wheel resizes a row without
// an undo entry, a confirmed deletion removes the track and undo brings it back; then four headers of
// different types and states are grabbed from the window.
TestCase {
    id: testCase
    name: "TrackHeaderReal"
    when: windowShown
    visible: true
    width: 700
    height: 420

    PixelProbe { id: probe }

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

    function header(panel, index) {
        const row = findChild(part(panel, "trackLabelsArea"), "trackLabelRow_" + index)
        verify(row, "header " + index)
        return row
    }

    function test_1_wheelThenDeleteAndUndo() {
        // A new project holds one empty video track and no undo entry.
        compare(EditorState.tracks.length, 1)
        compare(EditorState.tracks[0].type, "video")
        verify(!EditorState.undoAvailable)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        compare(panel.geometry.trackHeight(0), 65)

        const h = header(panel, 0)
        mouseWheel(h, 60, 30, 0, 120)
        mouseWheel(h, 60, 30, 0, 120)
        fuzzyCompare(EditorState.trackHeightScale(0), 1.18 * 1.18, 1e-9)
        compare(panel.geometry.trackHeight(0), 91)
        compare(h.height, 91)
        compare(part(findChild(panel, "trackLabelsArea"), "trackLabelRow_0"), h)
        verify(!EditorState.undoAvailable, "a row height is a view setting")

        // A clip on the track, so the question counts it.
        const url = RealMode.makeMedia("qml-trackheader-video.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=s=160x90:r=10:d=1", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        EditorState.addClipFromAsset(0)
        compare(EditorState.tracks.length, 1)
        compare(EditorState.tracks[0].clips.length, 1)
        const clipId = EditorState.tracks[0].clips[0].id

        const menu = part(h, "trackContextMenu")
        mousePress(h, 60, 30, Qt.RightButton)
        mouseRelease(h, 60, 30, Qt.RightButton)
        tryCompare(menu, "opened", true)
        compare(part(menu.contentItem, "resetHeightEntry").enabled, true)
        mouseClick(part(menu.contentItem, "deleteEntry"))
        const dialog = part(panel, "confirmDeleteTrack")
        tryCompare(dialog, "opened", true)
        compare(part(dialog, "deleteMessage").text, "This removes the track and its 1 clip(s). You can undo afterwards.")
        mouseClick(part(dialog.footer, "acceptButton"))
        tryCompare(dialog, "visible", false)
        compare(EditorState.tracks.length, 0)
        compare(findChild(panel, "trackLabelRow_0"), null)
        compare(part(panel, "trackLabelsArea").pendingDeleteTrack, -1)

        EditorState.undo()
        compare(EditorState.tracks.length, 1)
        compare(EditorState.tracks[0].type, "video")
        compare(EditorState.tracks[0].clips.map(clip => clip.id), [clipId])
        fuzzyCompare(EditorState.tracks[0].heightScale, 1.18 * 1.18, 1e-9)
        compare(header(panel, 0).height, 91)
    }

    // Top to bottom: shape (hidden), subtitle and text (25 px, no name), video (muted, 91 px).
    function test_2_screenshotOfFourHeaders() {
        EditorState.addTextClip("Title", 0)
        EditorState.addSubtitleClip(0)
        EditorState.addShapeClip("rectangle", 0)
        compare(EditorState.tracks.map(track => track.type), ["shape", "subtitle", "text", "video"])
        EditorState.setTrackHidden(0, true)
        EditorState.setTrackMuted(3, true)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const rows = [0, 1, 2, 3].map(i => header(panel, i))
        compare(rows.map(row => part(row, "trackName").visible), [true, false, false, true])
        compare(part(rows[0], "trackName").text, "Shape 1")
        compare(part(rows[3], "trackName").text, "Video 4")
        compare(part(rows[0], "hideToggle").glyph, "eye-off")
        compare(part(rows[3], "muteToggle").glyph, "volume-off")
        compare(part(rows[3], "muteToggle").tooltipOn, "Unmute track")

        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
        waitForRendering(panel)
        wait(100)
        const grab = grabImage(testCase)
        // The right border beside each row, level with it.
        for (const row of rows) {
            const point = part(row, "rightBorder").mapToItem(testCase, 0, panel.geometry.trackHeight(rows.indexOf(row)) / 2)
            verify(probe.matches(grab, point.x, point.y, Theme.panelBorder), probe.mismatch(grab, point.x, point.y, Theme.panelBorder))
        }
        grab.save(TestEnvironment.artifactPath("track-headers-four-real.png"))
    }
}
