import QtQuick
import QtTest
import Ornik
import OrnikTest

// The cut tools and the marquee on the real controller: "B" and a click split a text clip and keep
// the tool, the trim tool's hover is grabbed from the window, "V" returns to select and a marquee
// selects both halves.
TestCase {
    id: testCase
    name: "CutToolsReal"
    when: windowShown
    visible: true
    width: 900
    height: 360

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

    function init() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function test_splitTrimHoverAndMarquee() {
        EditorState.addTextClip("Title", 1)
        const t = EditorState.tracks.findIndex(track => track.type === "text")
        verify(t >= 0)
        const clip = EditorState.tracks[t].clips[0]
        fuzzyCompare(clip.start, 1, 1e-6)
        waitForRendering(panel)
        const overlay = part("cutOverlay")
        const rowY = panel.geometry.trackOffsetY(t) + panel.geometry.trackHeight(t) / 2
        const middleX = (clip.start + clip.duration / 2) * panel.pxPerSecond

        keyClick(Qt.Key_B)
        compare(panel.timelineTool, "split")
        mouseMove(overlay, middleX, rowY)
        mouseClick(overlay, middleX, rowY, Qt.LeftButton)
        const halves = EditorState.tracks[t].clips
        compare(halves.length, 2)
        const cut = clip.start + clip.duration / 2
        fuzzyCompare(halves[0].start, clip.start, 1e-6)
        fuzzyCompare(halves[0].start + halves[0].duration, cut, 1e-6)
        fuzzyCompare(halves[1].start, cut, 1e-6)
        fuzzyCompare(halves[1].start + halves[1].duration, clip.start + clip.duration, 1e-6)
        compare(panel.timelineTool, "split")

        // The trim tool hovering the first half: the dashed line and the tint up to its end.
        panel.timelineTool = "trimEnd"
        const hoverX = (cut - 1.2) * panel.pxPerSecond
        mouseMove(overlay, hoverX - 5, rowY)
        mouseMove(overlay, hoverX, rowY)
        const tint = part("doomGradient")
        verify(part("virtualPlayhead").visible)
        verify(tint.visible)
        fuzzyCompare(tint.x, hoverX, 0.01)
        fuzzyCompare(tint.width, Math.min(80, cut * panel.pxPerSecond - hoverX), 0.01)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-cut-trim-hover-real.png"))

        keyClick(Qt.Key_V)
        compare(panel.timelineTool, "")
        verify(!overlay.visible)
        verify(!part("virtualPlayhead").visible)

        // A marquee from the empty space before the clips over both halves.
        const area = part("marqueeArea")
        mousePress(area, 10, rowY, Qt.LeftButton)
        for (let x = 60; x <= 300; x += 60)
            mouseMove(area, x, rowY + 4, -1, Qt.LeftButton)
        mouseRelease(area, 300, rowY + 4, Qt.LeftButton)
        verify(EditorState.selectionContains(t, 0))
        verify(EditorState.selectionContains(t, 1))
        compare(EditorState.selection.length, 2)
    }
}
