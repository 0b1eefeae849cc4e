import QtQuick
import QtTest
import Ornik
import QtQuick.Controls.Basic
import OrnikTest

// The timeline panel frame on mock tracks: geometry, time scale and texts, layout, wheel and follow.
TestCase {
    id: testCase
    name: "TimelinePanel"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2
    // A panel whose scroll view is 800 x 100.
    readonly property real viewWidthPanel: 800 + 130
    readonly property real viewHeightPanel: 100 + 40
    readonly property var threeTracks: [
        { type: "video", heightScale: 1 },
        { type: "audio", heightScale: 1 },
        { type: "text", heightScale: 1 },
    ]

    PixelProbe { id: probe }

    Component {
        id: panelComponent
        TimelinePanel {
            width: testCase.viewWidthPanel
            height: testCase.viewHeightPanel
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._tracks = []
        EditorState._durationSeconds = 0
        EditorState.playing = false
        EditorState.playheadSeconds = 0
        EditorState._calls = []
    }

    function makePanel(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        verify(panel)
        return panel
    }

    function part(panel, name) {
        return findChild(panel, name)
    }

    function test_geometry_data() {
        return [
            { tag: "no tracks", tracks: [], heights: [], offsets: [0, 0, 0, 0], total: 0, content: 100 },
            { tag: "video, audio, text", tracks: threeTracks, heights: [65, 50, 25], offsets: [0, 71, 127, 158],
              total: 152, content: 204 },
            { tag: "scaled", tracks: [{ type: "text", heightScale: 0.6 }, { type: "video", heightScale: 1.5 }],
              heights: [20, 98], offsets: [0, 26, 130], total: 124, content: 176 },
            { tag: "scale 0, missing, negative", tracks: [{ type: "video", heightScale: 0 }, { type: "video" },
                                                            { type: "video", heightScale: -1 }],
              heights: [65, 65, 65], offsets: [0, 71, 142, 213], total: 207, content: 259 },
            { tag: "other types", tracks: [{ type: "shape", heightScale: 1 }, { type: "subtitle", heightScale: 1 },
                                           { type: "sticker", heightScale: 1 }, { heightScale: 2 }],
              heights: [50, 25, 25, 50], offsets: [0, 56, 87, 118, 174], total: 168, content: 220 },
        ]
    }

    function test_geometry(row) {
        EditorState._tracks = row.tracks
        const panel = makePanel()
        compare(row.tracks.map((track, i) => panel.geometry.trackHeight(i)), row.heights)
        compare(row.offsets.map((offset, i) => panel.geometry.trackOffsetY(i)), row.offsets)
        compare(panel.geometry.trackOffsetY(-1), 0)
        compare(panel.geometry.trackHeight(-1), 65)
        compare(panel.geometry.trackHeight(row.tracks.length), 65)
        compare(panel.geometry.totalTracksHeight(), row.total)
        compare(part(panel, "flick").height, 100)
        compare(part(panel, "flick").contentHeight, row.content)
        compare(part(panel, "timelineContent").height, row.content)
    }

    function test_contentHeightNeverBelowTheView() {
        const panel = makePanel()
        panel.height = 40 + 40
        compare(part(panel, "flick").height, 40)
        compare(part(panel, "flick").contentHeight, 52)
        EditorState._tracks = threeTracks
        compare(part(panel, "flick").contentHeight, 204)
    }

    function test_trackBaseHeights() {
        const panel = makePanel()
        const types = ["video", "audio", "shape", "subtitle", "text", "Video", ""]
        compare(types.map(type => panel.geometry.trackBaseHeight(type)), [65, 50, 50, 25, 25, 25, 25])
    }

    function test_tickStep_data() {
        return [
            { tag: "zoom 1", zoom: 1, step: 2 },
            { tag: "zoom 2", zoom: 2, step: 1 },
            { tag: "zoom 3", zoom: 3, step: 0.5 },
            { tag: "zoom 40", zoom: 40, step: 0.05 },
            { tag: "zoom 0.05", zoom: 0.05, step: 30 },
            { tag: "zoom 0.001", zoom: 0.001, step: 1800 },
            { tag: "below every step", zoom: 0.0001, step: 3600 },
        ]
    }

    function test_tickStep(row) {
        const panel = makePanel({ zoom: row.zoom })
        compare(panel.pxPerSecond, 50 * row.zoom)
        compare(panel.tickStepSeconds, row.step)
    }

    function test_formatTick_data() {
        return [
            { tag: "3725.456 at 0.5", zoom: 3, seconds: 3725.456, text: "01:02:05.46" },
            { tag: "3725.456 at 2", zoom: 1, seconds: 3725.456, text: "01:02:05" },
            { tag: "0 at 2", zoom: 1, seconds: 0, text: "00:00:00" },
            { tag: "0 at 1", zoom: 2, seconds: 0, text: "00:00:00" },
            { tag: "0 at 0.5", zoom: 3, seconds: 0, text: "00:00:00.00" },
            { tag: "floating error at 0.1", zoom: 10, seconds: 0.30000000000000004, text: "00:00:00.30" },
            { tag: "negative", zoom: 1, seconds: -3, text: "00:00:00" },
            { tag: "100 hours", zoom: 1, seconds: 360000, text: "100:00:00" },
            { tag: "half a hundredth rounds up", zoom: 10, seconds: 59.995, text: "00:01:00.00" },
        ]
    }

    function test_formatTick(row) {
        const panel = makePanel({ zoom: row.zoom })
        compare(panel.geometry.formatTick(row.seconds), row.text)
    }

    function test_formatTime() {
        const panel = makePanel()
        const cases = [[5.2, "00:05"], [59.5, "01:00"], [75.4, "01:15"], [3725, "62:05"], [-3, "00:00"], [0, "00:00"]]
        compare(cases.map(pair => panel.geometry.formatTime(pair[0])), cases.map(pair => pair[1]))
    }

    function test_contentWidth_data() {
        return [
            { tag: "10 s", duration: 10, zoom: 1, width: 800 },
            { tag: "60 s", duration: 60, zoom: 1, width: 3250 },
            { tag: "60 s at zoom 2", duration: 60, zoom: 2, width: 6500 },
        ]
    }

    function test_contentWidth(row) {
        EditorState._durationSeconds = row.duration
        const panel = makePanel({ zoom: row.zoom })
        compare(part(panel, "flick").width, 800)
        compare(part(panel, "flick").contentWidth, row.width)
        compare(part(panel, "timelineContent").width, row.width)
        compare(panel.timelineViewW, 800)
    }

    function test_clipColor() {
        const panel = makePanel()
        const cases = [["text", "#5DBAA0"], ["subtitle", "#4A9FD4"], ["audio", "#8F5DBA"], ["graphic", "#BA5D7A"],
                       ["effect", Theme.clipEffect], ["video", "#2b2b2b"], ["shape", "#2b2b2b"], ["", "#2b2b2b"]]
        for (const pair of cases)
            verify(Qt.colorEqual(panel.geometry.clipColor(pair[0]), pair[1]), pair[0] + ": " + panel.geometry.clipColor(pair[0]))
        Theme.toggleDarkMode()
        verify(Qt.colorEqual(panel.geometry.clipColor("audio"), "#8F5DBA"))
    }

    // View 800 x 100, a 60 s project (content 3250 wide); "overflowing" has five video tracks (401 high).
    function test_wheel_data() {
        const ctrl = Qt.ControlModifier
        const shift = Qt.ShiftModifier
        return [
            { tag: "ctrl zooms about the pointer", at: 1000, x: 700, zoom: 1, dy: 120, mods: ctrl, toZoom: 1.15, toX: 850 },
            { tag: "ctrl at the highest zoom", at: 1000, x: 700, zoom: 40, dy: 120, mods: ctrl, toZoom: 40, toX: 700 },
            { tag: "ctrl sideways swipe zooms out", at: 1000, x: 700, zoom: 1, dx: 120, mods: ctrl, toZoom: 1 / 1.15,
              toX: 1000 / 50 * 50 / 1.15 - 300 },
            { tag: "ctrl zoom out clamps at the start", at: 200, x: 10, zoom: 1, dy: -120, mods: ctrl, toZoom: 1 / 1.15,
              toX: 0 },
            { tag: "ctrl at the lowest zoom", at: 300, x: 0, zoom: 0.05, dy: -120, mods: ctrl, toZoom: 0.05, toX: 0 },
            { tag: "shift notch towards the user", at: 800, x: 700, dy: -120, mods: shift, toX: 820 },
            { tag: "shift sideways", at: 800, x: 700, dx: 40, mods: shift, toX: 660 },
            { tag: "shift at the end", at: 2500, x: 2450, dy: -120, mods: shift, toX: 2450 },
            { tag: "shift at the start", at: 10, x: 0, dy: 120, mods: shift, toX: 0 },
            { tag: "plain over overflowing tracks", at: 800, x: 700, dy: -120, overflow: true, toX: 700, toY: 120 },
            { tag: "plain down at the bottom", at: 800, x: 700, y: 250, dy: -120, overflow: true, toX: 700, toY: 301 },
            { tag: "plain over fitting tracks", at: 800, x: 700, dy: -120, toX: 820, toY: 0 },
            { tag: "plain both axes", at: 800, x: 700, y: 50, dx: 30, dy: -10, overflow: true, toX: 670, toY: 60 },
            { tag: "plain up at the top", at: 800, x: 700, dy: 120, overflow: true, toX: 700, toY: 0 },
            { tag: "plain sideways past the start", at: 10, x: 0, dx: 120, toX: 0, toY: 0 },
        ]
    }

    function test_wheel(row) {
        EditorState._durationSeconds = 60
        if (row.overflow)
            EditorState._tracks = [0, 1, 2, 3, 4].map(() => ({ type: "video", heightScale: 1 }))
        const panel = makePanel({ zoom: row.zoom || 1 })
        const flick = part(panel, "flick")
        const area = part(panel, "rulerWheelArea")
        flick.contentX = row.x
        flick.contentY = row.y || 0
        compare(area.y, flick.contentY)
        compare(area.height, 46)
        mouseWheel(area, row.at, 10, row.dx || 0, row.dy || 0, Qt.NoButton, row.mods || Qt.NoModifier)
        fuzzyCompare(panel.zoom, row.toZoom !== undefined ? row.toZoom : (row.zoom || 1), 1e-9)
        fuzzyCompare(flick.contentX, row.toX, 1e-6)
        fuzzyCompare(flick.contentY, row.toY !== undefined ? row.toY : (row.y || 0), 1e-6)
        // Nothing follows by itself: the event was consumed.
        wait(50)
        fuzzyCompare(flick.contentX, row.toX, 1e-6)
    }

    function test_ctrlZoomKeepsTheTimeUnderThePointer() {
        EditorState._durationSeconds = 60
        const panel = makePanel()
        const flick = part(panel, "flick")
        flick.contentX = 700
        mouseWheel(part(panel, "rulerWheelArea"), 1000, 10, 0, 120, Qt.NoButton, Qt.ControlModifier)
        compare(panel.pxPerSecond, 57.5)
        fuzzyCompare((flick.contentX + 300) / panel.pxPerSecond, 20, 1e-9)
    }

    function test_follow_data() {
        return [
            { tag: "reaches the right margin", playing: true, x: 0, playhead: 14.74, toX: 1 },
            { tag: "inside the margins", playing: true, x: 0, playhead: 10, toX: 0 },
            { tag: "left of the view", playing: true, x: 2000, playhead: 10, toX: 436 },
            { tag: "near the start", playing: true, x: 2000, playhead: 1, toX: 0 },
            { tag: "near the end", playing: true, x: 0, playhead: 65, toX: 2450 },
            { tag: "paused far seek", playing: false, x: 0, playhead: 50, toX: 0 },
        ]
    }

    function test_follow(row) {
        EditorState._durationSeconds = 60
        const panel = makePanel()
        const flick = part(panel, "flick")
        flick.contentX = row.x
        EditorState.playing = row.playing
        let seen = -1
        const record = () => seen = flick.contentX
        EditorState.playheadSecondsChanged.connect(record)
        EditorState.playheadSeconds = row.playhead
        EditorState.playheadSecondsChanged.disconnect(record)
        fuzzyCompare(seen, row.toX, 1e-6)
        compare(panel.playheadSeconds, row.playhead)
    }

    function test_followBringsBackAViewScrolledByHand() {
        EditorState._durationSeconds = 60
        const panel = makePanel()
        const flick = part(panel, "flick")
        EditorState.playing = true
        EditorState.playheadSeconds = 20       // x 1000: the view follows to 264
        fuzzyCompare(flick.contentX, 264, 1e-6)
        flick.contentX = 2000
        EditorState.playheadSeconds = 20.02
        fuzzyCompare(flick.contentX, 20.02 * 50 - 64, 1e-6)
    }

    function test_mirrorsTheController() {
        EditorState._tracks = threeTracks
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        const panel = makePanel()
        compare(panel.tracks.length, 3)
        compare(panel.selectedTrack, 1)
        compare(panel.selectedClip, 2)
        EditorState._selectedTrack = -1
        compare(panel.selectedTrack, -1)
        compare(panel.zoom, 1)
        compare(panel.minZoom, 0.05)
        compare(panel.maxZoom, 40)
        compare(panel.timelineTool, "")
        EditorState._selectedClip = -1
    }

    function test_layout() {
        EditorState._tracks = threeTracks
        EditorState._durationSeconds = 60
        const panel = makePanel({ propertiesTab: "transform" })
        const labels = part(panel, "labelColumn")
        const corner = part(panel, "addTrackCorner")
        const button = part(panel, "addTrackButton")
        const header = part(panel, "trackLabelsArea")
        const flick = part(panel, "flick")
        compare(Qt.size(labels.width, labels.height), Qt.size(130, 100))
        compare(Qt.size(corner.width, corner.height), Qt.size(130, 46))
        compare(Qt.point(button.x, button.y), Qt.point(51, 9))
        compare(button.glyph, "plus")
        compare(button.tooltip, "Add new track")
        compare(button.variant, "text")
        compare(Qt.rect(header.x, header.y, header.width, header.height), Qt.rect(0, 46, 130, 54))
        compare(header.tracks, panel.tracks)
        tryVerify(() => flick.mapToItem(panel, 0, 0).x === 130 && flick.mapToItem(panel, 0, 0).y === 40, 1000,
                  "scroll view at " + flick.mapToItem(panel, 0, 0))
        compare(flick.headerHeight, 46)
        compare(part(panel, "toolbar").geometry, panel.geometry)
        compare(part(panel, "toolbar").height, 40)

        flick.contentX = 120
        flick.contentY = 30
        compare(header.contentY, 30)
        compare(part(panel, "rulerWheelArea").y, 30)
        for (const name of ["keyframesBar", "subtitleLane"]) {
            const lane = part(panel, name)
            compare(lane.height, 0)
            compare(lane.pxPerSecond, 50)
            compare(lane.labelsWidth, 130)
            compare(lane.contentX, 120)
            compare(lane.contentWidth, 3250)
        }
        compare(part(panel, "keyframesBar").propertiesTab, "transform")
        panel.zoom = 2
        compare(part(panel, "subtitleLane").pxPerSecond, 100)

        const right = part(panel, "cornerRightLine")
        const bottom = part(panel, "cornerBottomLine")
        compare(Qt.rect(right.x, right.y, right.width, right.height), Qt.rect(129, 0, 1, 46))
        compare(Qt.rect(bottom.x, bottom.y, bottom.width, bottom.height), Qt.rect(0, 45, 130, 1))
        waitForRendering(panel)
        const grab = grabImage(panel)
        for (const point of [[129, 60], [60, 85]])
            verify(probe.matches(grab, point[0], point[1], Theme.panelBorder), probe.mismatch(grab, point[0], point[1], Theme.panelBorder))
        grab.save(TestEnvironment.artifactPath("timeline-panel-three-tracks-mock.png"))
    }

    function test_smallPanelGivesTheHeaderColumnNoHeight() {
        const panel = makePanel()
        panel.height = 60
        compare(part(panel, "trackLabelsArea").height, 0)
        compare(part(panel, "flick").height, 20)
    }

    function test_scrollBars() {
        const panel = makePanel()
        const flick = part(panel, "flick")
        compare(part(panel, "horizontalScrollBar").policy, ScrollBar.AlwaysOn)
        compare(part(panel, "horizontalScrollBar").orientation, Qt.Horizontal)
        compare(part(panel, "verticalScrollBar").policy, ScrollBar.AsNeeded)
        compare(flick.boundsBehavior, Flickable.StopAtBounds)
        verify(flick.clip)
    }
}
