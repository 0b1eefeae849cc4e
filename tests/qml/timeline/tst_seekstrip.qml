import QtQuick
import QtTest
import Ornik
import OrnikTest

// The seek strip, its ruler ticks and bookmark markers, the playhead and its grabs, and the track wheel
// area, on the timeline mock (snapTime with the 150 ms rule) in an 800 px wide scroll view.
TestCase {
    id: testCase
    name: "SeekStrip"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2
    // Clamps the mock's playhead to the project's end, as the controller does.
    property bool clampToDuration: false
    // Every change of the controller's playhead, in order.
    property var playheadWrites: []

    Connections {
        target: EditorState
        function onPlayheadSecondsChanged() {
            if (testCase.clampToDuration && EditorState.playheadSeconds > EditorState.durationSeconds) {
                EditorState.playheadSeconds = EditorState.durationSeconds
                return
            }
            testCase.playheadWrites = testCase.playheadWrites.concat([EditorState.playheadSeconds])
        }
    }

    Component {
        id: panelComponent
        TimelinePanel {
            width: 800 + 130
            height: 300
        }
    }

    // Takes every button that reaches the bottom of the timeline content.
    Component {
        id: catcherComponent
        MouseArea {
            property var presses: []
            z: -1
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: (mouse) => presses = presses.concat([mouse.button])
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        clampToDuration = false
        EditorState._tracks = []
        EditorState._bookmarks = []
        EditorState._durationSeconds = 60
        EditorState.snapEnabled = true
        EditorState.playing = false
        EditorState.playheadSeconds = 0
        EditorState._calls = []
        playheadWrites = []
    }

    function makePanel(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        verify(panel)
        return panel
    }

    function part(panel, name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    // Scrolls so that content x lies in the view; returns it in strip coordinates (the strip starts at 0).
    function showContentX(panel, x) {
        const flick = part(panel, "flick")
        flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width, x - flick.width / 2))
        return x
    }

    // At zoom 1 the head's grab covers 9 px either side of the playhead: a press 0.1 s from it
    // reaches the strip only with the rows scrolled up, where the strip shows the narrow line grab.
    function test_scrub_data() {
        return [
            { tag: "within 150 ms of the playhead", playhead: 10, at: 10.1, scrolled: true, to: 10 },
            { tag: "away from every target", playhead: 10, at: 10.2, to: 10.2 },
            { tag: "just before a clip's start", playhead: 10, clipAt: 30, at: 29.9, to: 30 },
            { tag: "snapping off", playhead: 10, snap: false, at: 10.1, scrolled: true, to: 10.1 },
            { tag: "in the tail of a 20 s project", duration: 20, playhead: 10, at: 24, to: 20 },
            { tag: "in the bookmark lane", playhead: 10, at: 12, y: 40, to: 12 },
        ]
    }

    function test_scrub(row) {
        if (row.duration) {
            EditorState._durationSeconds = row.duration
            clampToDuration = true
        }
        const tracks = [0, 1, 2, 3, 4].map(() => ({ type: "video", heightScale: 1, clips: [] }))
        if (row.clipAt !== undefined)
            tracks[0].clips = [{ start: row.clipAt, duration: 5 }]
        EditorState._tracks = tracks
        EditorState.snapEnabled = row.snap !== false
        EditorState.playheadSeconds = row.playhead
        const panel = makePanel()
        const strip = part(panel, "seekStrip")
        const x = showContentX(panel, row.at * panel.pxPerSecond)
        if (row.scrolled)
            part(panel, "flick").contentY = 60
        playheadWrites = []
        mousePress(strip, x, row.y || 10)
        verify(part(panel, "rulerScrub").pressed, "the strip takes the press")
        fuzzyCompare(EditorState.playheadSeconds, row.to, 1e-9)
        mouseRelease(strip, x, row.y || 10)
        fuzzyCompare(EditorState.playheadSeconds, row.to, 1e-9)
        compare(EditorState._calls.length, 0, "only the playhead is written")
    }

    function test_scrubDragWritesOnEveryMoveOnly() {
        EditorState.snapEnabled = false
        const panel = makePanel()
        const strip = part(panel, "seekStrip")
        const tip = part(panel, "rulerScrubToolTip")
        // The hover state does not outlast the next frame under the test's synthetic pointer, so the
        // hint shows without its reveal delay here.
        tip.delay = 0
        mouseMove(strip, 100, 10)
        mouseMove(strip, 150, 12)
        compare(playheadWrites, [], "a hover writes nothing")
        verify(tip.visible, "the seek hint shows on hover")
        compare(tip.text, "Click or drag to seek")

        mousePress(strip, 200, 10)
        compare(playheadWrites, [4])
        tryCompare(tip, "visible", false)
        mouseMove(strip, 250, 10)
        mouseMove(strip, 300, 30)
        // Far below the strip the pointer still scrubs; left of its origin counts as 0.
        mouseMove(strip, 350, 200)
        mouseMove(strip, -60, 10)
        compare(playheadWrites, [4, 5, 6, 7, 0])
        mouseRelease(strip, 400, 10)
        compare(playheadWrites, [4, 5, 6, 7, 0], "the release writes nothing")
        mouseMove(strip, 450, 10)
        compare(EditorState.playheadSeconds, 0)
    }

    function test_ticks() {
        EditorState._durationSeconds = 7200
        const panel = makePanel()
        const ruler = part(panel, "ruler")
        const ticks = part(panel, "rulerTicks")
        const flick = part(panel, "flick")
        compare(ruler.tickStepPx, 100)
        compare(ruler.visibleTickCount, 11)
        compare(ruler.firstVisibleTick, 0)
        // Slots for the narrowest step (66 px) over the view; those past the visible ticks are hidden.
        compare(ticks.count, Math.ceil(flick.width / 66) + 3)
        for (let i = 0; i < ticks.count; ++i)
            compare(ticks.itemAt(i).visible, i < 11, "tick slot " + i)
        const items = Array.from({ length: ticks.count }, (_, i) => ticks.itemAt(i))

        const first = items[1]
        compare(Qt.rect(first.x, first.y, first.width, first.height), Qt.rect(100, 0, 100, 28))
        const mark = findChild(first, "tickMark")
        compare(Qt.rect(mark.x, mark.y, mark.width, mark.height), Qt.rect(0, 18, 1, 8))
        verify(Qt.colorEqual(mark.color, Qt.rgba(Theme.mutedForeground.r, Theme.mutedForeground.g,
                                                 Theme.mutedForeground.b, 0.28)), String(mark.color))
        const label = findChild(first, "tickLabel")
        compare(label.text, "00:00:02")
        compare(label.y, 4)
        compare(label.font.pixelSize, 10)
        verify(Qt.colorEqual(label.color, Theme.mutedForeground))
        // The playhead standing on the tick leaves its label readable beside the head.
        EditorState.playheadSeconds = 2
        const head = part(panel, "playheadHandle")
        const h = head.mapToItem(panel, 0, 0), l = label.mapToItem(panel, 0, 0)
        compare(h.x + head.width / 2, first.mapToItem(panel, 0, 0).x + Theme.playheadLineWidth / 2)
        verify(l.x >= h.x + head.width || l.y >= h.y + head.height, "the label clear of the head")
        verify(l.x + label.width <= first.mapToItem(panel, first.width, 0).x, "the label within its step")
        EditorState.playheadSeconds = 0

        // One step left of the view: 5050 lies in step 50, the window starts at 49.
        flick.contentX = 5050
        compare(ruler.firstVisibleTick, 49)
        compare(ruler.visibleTickCount, 11)
        for (let i = 0; i < ticks.count; ++i)
            verify(ticks.itemAt(i) === items[i], "tick item " + i + " is kept, moved and relabelled")
        compare(items[0].x, 4900)
        compare(findChild(items[0], "tickLabel").text, "00:01:38")
        compare(findChild(items[10], "tickLabel").text, "00:01:58")

        // At the end the window stops at the first step at or beyond the content's end (7205 s).
        flick.contentX = flick.contentWidth - flick.width
        compare(ruler.tickIndexMax, 3603)
        verify(ruler.visibleTickCount <= 11)
        compare(ruler.firstVisibleTick + ruler.visibleTickCount - 1, 3603)
        verify(!ticks.itemAt(ruler.visibleTickCount).visible, "no tick past the content's end")

        // Zooming moves and relabels the same items.
        for (const zoom of [1.37, 0.61, 2.2]) {
            panel.zoom = zoom
            compare(ticks.count, items.length)
            for (let i = 0; i < ticks.count; ++i)
                verify(ticks.itemAt(i) === items[i], "tick item " + i + " kept at zoom " + zoom)
        }

        panel.zoom = 3
        compare(ruler.tickStepPx, 75)
        verify(ruler.visibleTickCount <= Math.ceil(800 / 75) + 3)
        verify(findChild(ticks.itemAt(0), "tickLabel").text.indexOf(".") > 0, "hundredths below a 1 s step")
    }

    function test_bookmarks() {
        EditorState.playheadSeconds = 1
        EditorState._bookmarks = [{ seconds: 5.4, label: "Mark 5" }, { seconds: 9, label: "Later" },
                                  { seconds: 9.1, label: "On top" }]
        const panel = makePanel()
        const markers = part(panel, "bookmarkMarkers")
        const row = part(panel, "bookmarkRow")
        compare(Qt.rect(row.x, row.y, row.width, row.height), Qt.rect(0, 28, 3250, 18))
        compare(markers.count, 3)
        const dot = markers.itemAt(0)
        fuzzyCompare(dot.x, 5.4 * 50 - 4, 1e-9)
        compare(Qt.rect(0, dot.y, dot.width, dot.height), Qt.rect(0, 5, 8, 8))
        compare(dot.radius, 4)
        verify(Qt.colorEqual(dot.color, Theme.primary))
        const hit = findChild(dot, "bookmarkMouse")
        compare(Qt.rect(hit.x, hit.y, hit.width, hit.height), Qt.rect(-6, -6, 20, 20))
        const tip = findChild(dot, "bookmarkToolTip")
        compare(tip.text, "Mark 5 @ 00:05")
        playheadWrites = []

        // The corner of the hit area still takes the click; the marker writes no time itself.
        mouseClick(hit, 1, 1)
        compare(EditorState._callsNamed("goToBookmark").map(call => call.args[0]), [0])
        compare(playheadWrites, [])
        tryCompare(tip, "opened", true, 2000)

        // A press released outside the hit area calls nothing, and the strip does not scrub.
        EditorState._calls = []
        mousePress(hit, 10, 10)
        mouseMove(hit, 40, 10)
        mouseRelease(hit, 40, 10)
        compare(EditorState._calls, [])
        compare(playheadWrites, [])

        // Overlapping markers: the later one takes the click.
        mouseClick(row, 9.05 * 50, 9)
        compare(EditorState._callsNamed("goToBookmark").map(call => call.args[0]), [2])

        // Just outside the hit area the strip scrubs.
        mouseClick(row, 5.4 * 50 + 12, 9)
        compare(EditorState._callsNamed("goToBookmark").length, 1)
        fuzzyCompare(EditorState.playheadSeconds, 5.64, 1e-9)

        EditorState._bookmarks = [{ seconds: 2, label: "Only" }]
        compare(markers.count, 1)
        compare(markers.itemAt(0).x, 96)
    }

    function test_playheadGeometry() {
        const panel = makePanel()
        const playhead = part(panel, "playhead")
        const line = part(panel, "playheadLine")
        const handle = part(panel, "playheadHandle")
        const headGrab = part(panel, "playheadDragArea")
        const lineGrab = part(panel, "playheadLineDrag")
        compare(Qt.rect(playhead.x, playhead.y, playhead.width, playhead.height), Qt.rect(0, 0, 2, 46))
        compare(playhead.z, 3)
        compare(lineGrab.height, 0)
        fuzzyCompare(line.y, 15.4, 1e-9)
        compare(line.width, 2)
        fuzzyCompare(line.height, 46 - 15.4, 1e-9)
        compare(Qt.rect(handle.x, handle.y, handle.width, handle.height), Qt.rect(-7, 3, 16, 18))
        const cap = part(panel, "playheadCap")
        const tip = part(panel, "playheadTip")
        fuzzyCompare(cap.height, 9.9, 1e-9)
        fuzzyCompare(tip.y, 7.2, 1e-9)
        fuzzyCompare(tip.height, 10.8, 1e-9)
        compare(Qt.rect(headGrab.x, headGrab.y, headGrab.width, headGrab.height), Qt.rect(-8, 0, 18, 46))
        compare(Qt.rect(lineGrab.x, lineGrab.y, lineGrab.width, lineGrab.height), Qt.rect(-2.5, 46, 7, 0))

        // Rows add to the playhead and the line grab; the strip stays pinned, the playhead does not.
        EditorState._tracks = [0, 1, 2, 3].map(() => ({ type: "video", heightScale: 1, clips: [] }))
        compare(playhead.height, 46 + 4 * 65 + 3 * 6)
        compare(lineGrab.height, 4 * 65 + 3 * 6)
        const flick = part(panel, "flick")
        flick.contentY = 40
        compare(part(panel, "seekStrip").y, 40)
        compare(playhead.y, 0)
    }

    function test_playheadFollowsWithoutWriting() {
        const panel = makePanel()
        const playhead = part(panel, "playhead")
        EditorState.playheadSeconds = 7
        compare(playhead.x, 350)
        EditorState.playing = true
        EditorState.playheadSeconds = 7.5
        compare(playhead.x, 375)
        playheadWrites = []
        panel.zoom = 2
        compare(playhead.x, 750)
        compare(playheadWrites, [], "a zoom change seeks nothing")
        compare(EditorState._calls, [])
    }

    // Drags in content coordinates: the grabs move with the head, the content does not.
    function dragHead(panel, fromX, y, steps) {
        const content = part(panel, "timelineContent")
        mousePress(content, fromX, y)
        for (const dx of steps)
            mouseMove(content, fromX + dx, y)
    }

    function releaseAt(panel, x, y) {
        mouseRelease(part(panel, "timelineContent"), x, y)
    }

    function test_headDrag_data() {
        return [
            { tag: "head grab", y: 20 },
            { tag: "line grab", y: 100 },
        ]
    }

    function test_headDrag(row) {
        EditorState._tracks = [{ type: "video", heightScale: 1, clips: [{ start: 8.1, duration: 2 }] }]
        EditorState.playheadSeconds = 4
        const panel = makePanel()
        const playhead = part(panel, "playhead")
        const tip = part(panel, "rulerScrubToolTip")
        playheadWrites = []
        // Every move writes the head's unsnapped time; it keeps its offset to the pointer.
        dragHead(panel, 201, row.y, [10, 30, 95])
        compare(playhead.x, 295)
        compare(playheadWrites, [4.2, 4.6, 5.9])
        verify(!tip.visible, "no seek hint while the head is dragged")
        releaseAt(panel, 296, row.y)
        compare(playhead.x, 295)
        compare(EditorState.playheadSeconds, 5.9)

        // Paused, the drag has already put the playhead under the head, and that playhead is the
        // nearest target on release: 8.04 s stays, though a clip starts at 8.1 s.
        dragHead(panel, 296, row.y, [60, 107])
        compare(playheadWrites.slice(3), [7.1, 8.04])
        releaseAt(panel, 403, row.y)
        fuzzyCompare(EditorState.playheadSeconds, 8.04, 2e-6)
        fuzzyCompare(playhead.x, 402, 1e-4)
        compare(EditorState._calls, [])
    }

    function test_pressWithoutMovingLeavesThePlayhead_data() {
        return [
            { tag: "head, snapping on", grab: "playheadDragArea", y: 20, snap: true },
            { tag: "line, snapping on", grab: "playheadLineDrag", y: 40, snap: true },
            { tag: "head, snapping off", grab: "playheadDragArea", y: 20, snap: false },
            { tag: "line, snapping off", grab: "playheadLineDrag", y: 40, snap: false },
        ]
    }

    function test_pressWithoutMovingLeavesThePlayhead(row) {
        EditorState._tracks = [{ type: "video", heightScale: 1, clips: [] }]
        EditorState.snapEnabled = row.snap
        EditorState.playheadSeconds = 10.03
        const panel = makePanel()
        const grab = part(panel, row.grab)
        playheadWrites = []
        mousePress(grab, 4, row.y)
        mouseRelease(grab, 4, row.y)
        compare(EditorState.playheadSeconds, 10.03)
        compare(playheadWrites, [])
    }

    function test_headDragIntoTheTail() {
        EditorState._durationSeconds = 20
        clampToDuration = true
        EditorState.playheadSeconds = 19
        const panel = makePanel()
        const flick = part(panel, "flick")
        const playhead = part(panel, "playhead")
        flick.contentX = 450
        compare(flick.contentWidth, 1250)
        compare(playhead.x, 950)
        dragHead(panel, 951, 20, [30, 100, 250])
        compare(playhead.x, 1200, "the head follows the pointer into the tail")
        compare(EditorState.playheadSeconds, 20)
        mouseMove(part(panel, "timelineContent"), 1301, 20)
        compare(playhead.x, 1248, "bounded 2 px short of the content's end")
        releaseAt(panel, 1301, 20)
        compare(EditorState.playheadSeconds, 20)
        compare(playhead.x, 1000, "back at the project's end")

        // The left bound is 0.
        flick.contentX = 0
        EditorState.playheadSeconds = 1
        dragHead(panel, 51, 20, [-30, -100])
        compare(playhead.x, 0)
        releaseAt(panel, -49, 20)
        compare(EditorState.playheadSeconds, 0)
    }

    // Playback moves the controller's playhead between two pointer events.
    function test_whilePlaying_data() {
        return [
            { tag: "the advance is far: back to the head", advance: 1, to: 5.5 },
            { tag: "the advance is near: playback goes on", advance: 0.1, to: 5.6 },
        ]
    }

    function test_whilePlaying(row) {
        EditorState.playheadSeconds = 5
        EditorState.playing = true
        const panel = makePanel()
        const playhead = part(panel, "playhead")
        dragHead(panel, 251, 20, [10, 25])
        compare(EditorState.playheadSeconds, 5.5)
        EditorState.playheadSeconds += row.advance
        compare(playhead.x, 275, "the head stays under the pointer")
        releaseAt(panel, 276, 20)
        fuzzyCompare(EditorState.playheadSeconds, row.to, 2e-6)
        fuzzyCompare(playhead.x, row.to * 50, 1e-4)
        verify(EditorState.playing)

        // A press in the strip seeks and playback goes on.
        mouseClick(part(panel, "seekStrip"), 500, 10)
        compare(EditorState.playheadSeconds, 10)
        verify(EditorState.playing)
        EditorState.playheadSeconds = 10.5
        compare(playhead.x, 525)
        compare(EditorState._calls, [], "nothing pauses or resumes")
    }

    function test_otherButtonsPassThrough() {
        EditorState._tracks = [{ type: "video", heightScale: 1, clips: [] }]
        EditorState._bookmarks = [{ seconds: 6, label: "B" }]
        EditorState.playheadSeconds = 3
        const panel = makePanel()
        const catcher = createTemporaryObject(catcherComponent, part(panel, "timelineContent"))
        verify(catcher)
        const places = [[part(panel, "seekStrip"), 500, 10], [part(panel, "bookmarkMarkers").itemAt(0), 4, 4],
                        [part(panel, "playheadDragArea"), 9, 20], [part(panel, "playheadLineDrag"), 3, 30],
                        [part(panel, "trackWheelArea"), 600, 30]]
        playheadWrites = []
        for (const place of places) {
            mouseClick(place[0], place[1], place[2], Qt.RightButton)
            mouseClick(place[0], place[1], place[2], Qt.MiddleButton)
        }
        compare(catcher.presses.length, 10)
        compare(catcher.presses.filter(button => button === Qt.RightButton).length, 5)
        compare(playheadWrites, [])
        compare(EditorState._calls, [])
        // The track wheel area takes no left press either: it reaches the marquee area beneath, whose
        // plain click on empty track space clears the selection.
        mouseClick(part(panel, "trackWheelArea"), 600, 30)
        const names = EditorState._calls.map(call => call.name)
        verify(names.length > 0 && names.every(name => name === "clearSelection"), JSON.stringify(names))
    }

    function test_trackWheelArea() {
        EditorState._tracks = [0, 1, 2, 3, 4].map(() => ({ type: "video", heightScale: 1, clips: [] }))
        const panel = makePanel()
        const area = part(panel, "trackWheelArea")
        const flick = part(panel, "flick")
        compare(area.z, 150)
        compare(area.acceptedButtons, Qt.NoButton)
        compare(Qt.rect(area.x, area.y, area.width, area.height), Qt.rect(0, 46, 3250, 5 * 65 + 4 * 6))
        mouseWheel(area, 400, 100, 0, -120)
        compare(flick.contentY, 120)
        compare(flick.contentX, 0)
        mouseWheel(area, 400, 200, 0, -120, Qt.NoButton, Qt.ShiftModifier)
        compare(flick.contentX, 120)

        // Without tracks it keeps a video row's height; a library drag adds the slop above the rows.
        EditorState._tracks = []
        compare(area.height, 65)
        EditorState._tracks = [{ type: "text", heightScale: 1, clips: [{ start: 0, duration: 2 }] }]
        EditorState.draggingAssetIndex = 0
        compare(area.y, 46 - 24)
        compare(area.height, 65)
        EditorState.draggingAssetIndex = -1
    }
}
