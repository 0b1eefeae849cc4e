import QtQuick
import QtTest
import Ornik
import OrnikTest

// The cut tools on mock tracks: the tool state and its shortcuts, clicks on the cut overlay, the
// dashed virtual playhead and the doomed-side tint of the trim tools.
TestCase {
    id: testCase
    name: "TimelineCutTools"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2
    // Rows 0–65 (a clip from 2 s to 10 s), 71–121 (a clip from 12 s to 16 s) and 127–152 (empty).
    readonly property var tracks: [
        { type: "video", heightScale: 1, clips: [{ start: 2, duration: 8 }] },
        { type: "audio", heightScale: 1, clips: [{ start: 12, duration: 4 }] },
        { type: "text", heightScale: 1, clips: [] },
    ]

    Component {
        id: panelComponent
        TimelinePanel {
            width: 930
            height: 340
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        TestEnvironment.holdWindowActive(testCase)
        EditorState._tracks = tracks
        EditorState._durationSeconds = 30
        EditorState.playheadSeconds = 0
        EditorState.snapEnabled = false
        EditorState._selection = []
        EditorState._calls = []
    }

    function makePanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        return panel
    }

    function part(panel, name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function cutCalls() {
        return EditorState._calls.filter(call => call.name.startsWith("splitClip"))
    }

    function test_toolState() {
        const panel = makePanel()
        const overlay = part(panel, "cutOverlay")
        const line = part(panel, "virtualPlayhead")
        compare(panel.timelineTool, "")
        verify(!overlay.visible)
        keyClick(Qt.Key_B)
        compare(panel.timelineTool, "split")
        keyClick(Qt.Key_B)
        compare(panel.timelineTool, "split", "B keeps the split tool on")
        verify(overlay.visible && overlay.enabled)
        compare(overlay.height, 152)

        mouseMove(overlay, 250, 30)
        compare([panel.cutHoverSeconds, panel.cutHoverTrack, panel.cutHoverClip], [5, 0, 0])
        verify(line.visible)
        compare(line.x, 250)

        keyClick(Qt.Key_V)
        compare(panel.timelineTool, "")
        compare([panel.cutHoverSeconds, panel.cutHoverTrack, panel.cutHoverClip], [-1, -1, -1])
        verify(!line.visible)
        verify(!overlay.visible)
    }

    function test_clicks_data() {
        return [
            { tag: "split", tool: "split", x: 250, y: 30, call: ["splitClipAt", 0, 0, 5] },
            { tag: "trimStart", tool: "trimStart", x: 250, y: 30, call: ["splitClipLeftAt", 0, 0, 5] },
            { tag: "trimEnd", tool: "trimEnd", x: 250, y: 30, call: ["splitClipRightAt", 0, 0, 5] },
            { tag: "split snapped to the playhead", tool: "split", snap: true, x: 305, y: 30,
              call: ["splitClipAt", 0, 0, 6], lineX: 300 },
            { tag: "second row", tool: "trimEnd", x: 700, y: 90, call: ["splitClipRightAt", 1, 0, 14] },
            { tag: "gap between rows", tool: "split", x: 250, y: 68, call: null },
            { tag: "empty track space", tool: "split", x: 250, y: 90, call: null },
            { tag: "empty row", tool: "trimStart", x: 250, y: 140, call: null },
            { tag: "past the clip's end", tool: "trimEnd", x: 500, y: 30, call: null },
        ]
    }

    function test_clicks(row) {
        EditorState.snapEnabled = row.snap === true
        EditorState.playheadSeconds = 6
        const panel = makePanel()
        panel.timelineTool = row.tool
        const overlay = part(panel, "cutOverlay")
        mouseMove(overlay, row.x, row.y)
        if (row.lineX !== undefined)
            compare(part(panel, "virtualPlayhead").x, row.lineX)
        EditorState._calls = []
        mouseClick(overlay, row.x, row.y, Qt.LeftButton)
        const calls = cutCalls()
        if (row.call === null) {
            compare(calls.length, 0)
        } else {
            compare(calls.length, 1)
            compare(calls[0].name, row.call[0])
            compare(calls[0].args.slice(0, 2), row.call.slice(1, 3))
            fuzzyCompare(calls[0].args[2], row.call[3], 1e-9)
        }
        compare(panel.timelineTool, row.tool, "the tool stays on")
    }

    function test_dragCutsNothingAndRightPressReachesTheClip() {
        const panel = makePanel()
        panel.timelineTool = "split"
        const overlay = part(panel, "cutOverlay")
        mousePress(overlay, 250, 30, Qt.LeftButton)
        for (let dx = 10; dx <= 60; dx += 10)
            mouseMove(overlay, 250 + dx, 30, -1, Qt.LeftButton)
        mouseRelease(overlay, 310, 30, Qt.LeftButton)
        compare(cutCalls().length, 0)

        const row = findChild(panel, "trackRows").itemAt(0)
        const clipItem = findChild(row, "clipRepeater").itemAt(0)
        mouseClick(overlay, 250, 30, Qt.RightButton)
        tryVerify(() => findChild(clipItem, "clipContextMenu") !== null)
        const menu = findChild(clipItem, "clipContextMenu")
        tryCompare(menu, "opened", true)
        compare(cutCalls().length, 0)
        menu.close()
        tryCompare(menu, "visible", false)
    }

    function test_virtualPlayheadDashes() {
        const panel = makePanel()
        panel.timelineTool = "split"
        const overlay = part(panel, "cutOverlay")
        const dashes = part(panel, "virtualPlayheadDashes")
        compare(dashes.count, 22)
        const dash = dashes.itemAt(0)
        compare([dash.width, dash.height], [2, 4])
        verify(Qt.colorEqual(dash.color, Theme.destructive))
        // Shown over a gap too, and it reflows with the row heights.
        mouseMove(overlay, 150, 68)
        compare(panel.cutHoverTrack, -1)
        verify(part(panel, "virtualPlayhead").visible)
        EditorState._tracks = tracks.slice(0, 1)
        compare(dashes.count, Math.ceil(65 / 7))
    }

    function test_tint_data() {
        return [
            { tag: "trimEnd 30 px before the end", tool: "trimEnd", x: 470, y: 30, tintX: 470, width: 30, top: 0, height: 65 },
            { tag: "trimEnd 200 px before the end", tool: "trimEnd", x: 300, y: 30, tintX: 300, width: 80, top: 0, height: 65 },
            { tag: "trimStart at the start", tool: "trimStart", x: 100, y: 30, tintX: 100, width: 0, top: 0, height: 65 },
            { tag: "trimStart 200 px in", tool: "trimStart", x: 300, y: 30, tintX: 220, width: 80, top: 0, height: 65 },
            { tag: "trimEnd on the second row", tool: "trimEnd", x: 700, y: 100, tintX: 700, width: 80, top: 71, height: 50 },
            { tag: "over a gap", tool: "trimEnd", x: 300, y: 68, hidden: true },
            { tag: "empty track space", tool: "trimStart", x: 300, y: 100, hidden: true },
            { tag: "split", tool: "split", x: 300, y: 30, hidden: true },
        ]
    }

    function test_tint(row) {
        const panel = makePanel()
        panel.timelineTool = row.tool
        const overlay = part(panel, "cutOverlay")
        const tint = part(panel, "doomGradient")
        mouseMove(overlay, row.x, row.y)
        if (row.hidden) {
            verify(!tint.visible)
            return
        }
        verify(tint.visible)
        compare([tint.x, tint.width, tint.y, tint.height], [row.tintX, row.width, row.top, row.height])
        const stops = tint.gradient.stops
        const atCut = row.tool === "trimStart" ? stops[1].color : stops[0].color
        const away = row.tool === "trimStart" ? stops[0].color : stops[1].color
        fuzzyCompare(atCut.a, 0.55, 0.01)
        compare(away.a, 0)
        fuzzyCompare(atCut.r, Theme.destructive.r, 0.01)
    }

    function test_tintFollowsToolAndTracks() {
        const panel = makePanel()
        panel.timelineTool = "trimStart"
        const overlay = part(panel, "cutOverlay")
        const tint = part(panel, "doomGradient")
        const line = part(panel, "virtualPlayhead")
        mouseMove(overlay, 300, 30)
        verify(tint.visible)
        panel.timelineTool = "split"
        verify(!tint.visible)
        verify(line.visible)
        compare(line.x, 300)
        panel.timelineTool = "trimEnd"
        verify(tint.visible)
        // The hover indices no longer name a clip.
        EditorState._tracks = [{ type: "video", heightScale: 1, clips: [] }]
        verify(!tint.visible)
        compare(overlay.hoverClip, null)
    }
}
