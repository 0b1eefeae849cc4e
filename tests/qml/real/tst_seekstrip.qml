import QtQuick
import QtTest
import Ornik
import OrnikTest

// The seek strip and playhead on the real controller: a text clip from 2 s to 10 s and a bookmark at
// 4 s; a click on the marker jumps there exactly, a press in the strip snaps to the clip's start, and
// the ruler, marker and playhead are grabbed from the window at zoom 3.
TestCase {
    id: testCase
    name: "SeekStripReal"
    when: windowShown
    visible: true
    width: 960
    height: 260

    readonly property int desktopDark: 2

    PixelProbe { id: probe }

    TimelinePanel {
        id: panel
        anchors.fill: parent
        zoom: 3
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

    function test_1_seekAndBookmark() {
        EditorState.addTextClip("Title", 2)
        const textTrack = EditorState.tracks.findIndex(track => track.type === "text")
        verify(textTrack >= 0)
        compare(EditorState.tracks[textTrack].clips.length, 1)
        EditorState.setClipDuration(textTrack, 0, 8)
        const clip = EditorState.tracks[textTrack].clips[0]
        compare(clip.start, 2)
        compare(clip.duration, 8)
        EditorState.addBookmark(4, "Intro")
        compare(EditorState.bookmarks.length, 1)
        verify(EditorState.snapEnabled)
        EditorState.playheadSeconds = 7

        const markers = part("bookmarkMarkers")
        compare(markers.count, 1)
        const dot = markers.itemAt(0)
        compare(dot.x, 4 * 150 - 4)
        compare(findChild(dot, "bookmarkToolTip").text, "Intro @ 00:04")

        mouseClick(findChild(dot, "bookmarkMouse"))
        compare(EditorState.playheadSeconds, 4)
        compare(part("playhead").x, 600)

        mouseClick(part("seekStrip"), 1.9 * 150, 10)
        compare(EditorState.playheadSeconds, 2)
        compare(part("playhead").x, 300)
    }

    function test_2_screenshotAtZoom3() {
        EditorState.playheadSeconds = 3
        compare(panel.tickStepSeconds, 0.5)
        const ticks = part("rulerTicks")
        compare(findChild(ticks.itemAt(1), "tickLabel").text, "00:00:00.50")
        // Let the head's tip be painted before the grab.
        waitForRendering(panel)
        wait(50)
        const image = grabImage(testCase)
        image.save(TestEnvironment.artifactPath("seek-strip-real-zoom3.png"))

        const playhead = part("playhead")
        const origin = playhead.mapToItem(testCase, 0, 0)
        // The line below the strip, over the text row; the cap and the tip of the head.
        const probes = [[origin.x + 1, origin.y + 60], [origin.x + 1, origin.y + 8], [origin.x + 1, origin.y + 16]]
        for (const point of probes) {
            const x = Math.round(point[0])
            const y = Math.round(point[1])
            verify(probe.matches(image, x, y, Theme.primary), probe.mismatch(image, x, y, Theme.primary))
        }
        // The marker's dot at 4 s, in the bookmark lane.
        const dot = part("bookmarkMarkers").itemAt(0).mapToItem(testCase, 4, 4)
        verify(probe.matches(image, Math.round(dot.x), Math.round(dot.y), Theme.primary),
               probe.mismatch(image, Math.round(dot.x), Math.round(dot.y), Theme.primary))
        // Either side of the tip's point is the strip's background.
        const beside = [Math.round(origin.x - 6), Math.round(origin.y + 20)]
        verify(probe.matches(image, beside[0], beside[1], Theme.panelBackground),
               probe.mismatch(image, beside[0], beside[1], Theme.panelBackground))
    }
}
