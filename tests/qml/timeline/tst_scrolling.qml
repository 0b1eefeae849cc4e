import QtQuick
import QtTest
import Ornik
import OrnikTest

// Scrolling the timeline by the wheel: the vertical bar's handle shows while the view moves and fades
// after it stops, and can be told from the view behind it; the wheel rule also works below the last
// track, where Ctrl+wheel zooms.
TestCase {
    id: testCase
    name: "TimelineScrolling"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2

    Component {
        id: panelComponent
        TimelinePanel {
            width: 960
            height: 300
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._durationSeconds = 60
        EditorState.playheadSeconds = 0
        EditorState._selection = []
        EditorState._calls = []
        mouseMove(testCase, 995, 395)
    }

    function makePanel(trackCount) {
        const tracks = []
        for (let i = 0; i < trackCount; ++i)
            tracks.push({ type: "video", heightScale: 1, clips: [{ start: 0, duration: 4, name: "Clip", kind: "video" }] })
        EditorState._tracks = tracks
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        return panel
    }

    function luminance(c) {
        return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b
    }

    function test_barShowsWhileWheelScrolls() {
        const panel = makePanel(8)
        const flick = findChild(panel, "flick")
        const bar = findChild(panel, "verticalScrollBar")
        verify(flick.contentHeight > flick.height, "the tracks overflow")
        compare(bar.contentItem.opacity, 0)
        // A point of the view over the rows, wherever they have scrolled to.
        mouseWheel(flick, 300, 120, 0, -120)
        compare(flick.contentY, 120)
        verify(!flick.moving, "the wheel rule sets the position directly")
        compare(bar.contentItem.opacity, 0.85, "shown at once")
        // Further steps keep it shown; 450 ms after the last one it fades, and is gone 200 ms later.
        wait(300)
        mouseWheel(flick, 300, 120, 0, -120)
        compare(flick.contentY, 240)
        wait(300)
        compare(bar.contentItem.opacity, 0.85)
        tryCompare(bar.contentItem, "opacity", 0, 1500)
        // The handle stands out from the panel behind it.
        verify(luminance(bar.contentItem.color) - luminance(Theme.panelBackground) > 0.25,
               "handle " + bar.contentItem.color + " on " + Theme.panelBackground)
    }

    function test_wheelBelowTheLastTrack() {
        const panel = makePanel(1)
        const flick = findChild(panel, "flick")
        const content = findChild(panel, "timelineContent")
        const below = 46 + 65 + 100
        verify(below < flick.height - 20, "empty space below the row")
        compare(panel.zoom, 1)
        mouseWheel(content, 400, below, 0, 120, Qt.NoButton, Qt.ControlModifier)
        verify(flick.contentX > 0, "zoomed about the pointer")
        fuzzyCompare(panel.zoom, 1.15, 1e-9)
        const zoomedX = flick.contentX
        mouseWheel(content, flick.contentX + 400, below, 0, -120)
        compare(flick.contentX, zoomedX + 120, "the plain wheel pans sideways there too")
    }
}
