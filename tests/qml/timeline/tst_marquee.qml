import QtQuick
import QtTest
import Ornik
import OrnikTest

// Marquee selection on mock tracks (hits, gestures, the box) and the placeholder of an empty timeline
// with its new-track menu.
TestCase {
    id: testCase
    name: "TimelineMarquee"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2
    // Rows 0–65 (clips 2–10 s and 11–12 s), 71–121 (a clip 1–3 s) and 127–152 (a clip 0–1 s).
    readonly property var tracks: [
        { type: "video", heightScale: 1, clips: [{ start: 2, duration: 8 }, { start: 11, duration: 1 }] },
        { type: "audio", heightScale: 1, clips: [{ start: 1, duration: 2 }] },
        { type: "text", heightScale: 1, clips: [{ start: 0, duration: 1 }] },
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
        EditorState.snapEnabled = true
        EditorState._selection = []
        EditorState._calls = []
    }

    function makePanel(width) {
        const panel = createTemporaryObject(panelComponent, testCase, width ? { width: width } : {})
        verify(panel)
        waitForRendering(panel)
        return panel
    }

    function part(panel, name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function selectionCalls() {
        return EditorState._calls.filter(call => call.name === "setSelection" || call.name === "clearSelection")
                                 .map(call => call.name === "setSelection" ? ["set", call.args[0]] : ["clear"])
    }

    function pairs(list) {
        return list.map(pair => [pair.track, pair.clip])
    }

    // Press, one move per point with the left button, release at the last point.
    function dragThrough(area, points, modifiers) {
        const mods = modifiers || Qt.NoModifier
        mousePress(area, points[0][0], points[0][1], Qt.LeftButton, mods)
        for (let i = 1; i < points.length; ++i)
            mouseMove(area, points[i][0], points[i][1], -1, Qt.LeftButton, mods)
        const last = points[points.length - 1]
        mouseRelease(area, last[0], last[1], Qt.LeftButton, mods)
    }

    function test_clipsInMarquee_data() {
        return [
            { tag: "left edge on a clip's end", box: [500, 10, 540, 20], hits: [[0, 0]] },
            { tag: "right edge on a clip's start", box: [60, 10, 100, 20], hits: [[0, 0]] },
            { tag: "wholly in the gap between rows", box: [0, 66, 900, 70], hits: [] },
            { tag: "touching a row's bottom", box: [0, 65, 900, 70], hits: [[0, 0], [0, 1]] },
            { tag: "ordered by track then clip", box: [0, 0, 900, 152], hits: [[0, 0], [0, 1], [1, 0], [2, 0]] },
            { tag: "timeline spans at zoom 1", box: [151, 80, 160, 90], hits: [] },
        ]
    }

    function test_clipsInMarquee(row) {
        const panel = makePanel()
        compare(pairs(panel.marquee.clipsInMarquee(row.box[0], row.box[1], row.box[2], row.box[3])), row.hits)
    }

    function test_gestures_data() {
        // Empty track space on row 0 at x 50 (1 s); clip 0 of row 0 spans x 100–500.
        return [
            { tag: "click", points: [[50, 30]], calls: [["clear"], ["clear"]] },
            { tag: "shift-click", points: [[50, 30]], shift: true, calls: [] },
            { tag: "drag of 2 px", points: [[50, 30], [51, 31], [52, 32]], calls: [["clear"], ["clear"]] },
            { tag: "drag of 3 px", points: [[50, 30], [53, 30]], calls: [["clear"], ["set", []], ["set", []]] },
            { tag: "shrinking away", points: [[50, 30], [150, 40], [80, 40]],
              calls: [["clear"], ["set", [[0, 0]]], ["set", []], ["set", []]] },
            { tag: "shift drag shrinking away", shift: true, selection: [{ track: 1, clip: 0 }],
              points: [[50, 30], [150, 40], [80, 40]],
              calls: [["set", [[1, 0], [0, 0]]], ["set", [[1, 0], [0, 0]]], ["set", [[1, 0], [0, 0]]]] },
            { tag: "below the last row", points: [[50, 220], [150, 100]],
              calls: [["clear"], ["set", [[1, 0], [2, 0]]], ["set", [[1, 0], [2, 0]]]] },
        ]
    }

    function test_gestures(row) {
        EditorState._selection = row.selection || []
        const panel = makePanel()
        const area = part(panel, "marqueeArea")
        dragThrough(area, row.points, row.shift ? Qt.ShiftModifier : Qt.NoModifier)
        compare(selectionCalls().map(call => call.length > 1 ? [call[0], pairs(call[1])] : call), row.calls)
        verify(!panel.marquee.marqueeActive)
    }

    function test_boxAndClamping() {
        const panel = makePanel()
        const area = part(panel, "marqueeArea")
        const box = part(panel, "marqueeBox")
        mousePress(area, 60, 30, Qt.LeftButton)
        verify(panel.marquee.marqueeActive)
        mouseMove(area, 62, 32, -1, Qt.LeftButton)
        verify(!box.visible, "hidden up to 2 px")
        for (const point of [[40, 10], [20, -20], [-30, -50]])
            mouseMove(area, point[0], point[1], -1, Qt.LeftButton)
        compare([panel.marquee.marqueeLeft, panel.marquee.marqueeTop, panel.marquee.marqueeWidth, panel.marquee.marqueeHeight], [0, 0, 60, 30])
        verify(box.visible)
        compare([box.x, box.y, box.width, box.height], [0, 46, 60, 30])
        compare(box.border.width, 1)
        verify(Qt.colorEqual(box.border.color, Theme.primary))
        verify(Qt.colorEqual(box.color, Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)))
        // Row 2's clip (x 0–50 at y 127+) lies outside; nothing under the box.
        compare(pairs(EditorState._selection), [])
        mouseRelease(area, -30, -50, Qt.LeftButton)
        verify(!box.visible)
    }

    function test_cancelKeepsTheSelectionAndCutToolsStopTheMarquee() {
        const panel = makePanel()
        const area = part(panel, "marqueeArea")
        mousePress(area, 50, 30, Qt.LeftButton)
        mouseMove(area, 100, 35, -1, Qt.LeftButton)
        mouseMove(area, 150, 40, -1, Qt.LeftButton)
        compare(pairs(EditorState._selection), [[0, 0]])
        // "B" mid-drag disables the area, which cancels the press.
        keyClick(Qt.Key_B)
        compare(panel.timelineTool, "split")
        verify(!panel.marquee.marqueeActive)
        mouseRelease(area, 150, 40, Qt.LeftButton)
        compare(pairs(EditorState._selection), [[0, 0]])

        for (const y of [30, 220]) {
            EditorState._calls = []
            dragThrough(area, [[50, y], [150, y + 10], [200, y + 20]])
            verify(!panel.marquee.marqueeActive)
            compare(selectionCalls(), [], "no marquee with the split tool at y " + y)
        }
    }

    function test_emptyTimeline() {
        EditorState._tracks = []
        // A 430 px panel leaves a 300 px view beside the 130 px label column.
        const panel = makePanel(430)
        const placeholder = part(panel, "emptyTimeline")
        const flick = part(panel, "flick")
        verify(placeholder.visible)
        compare(flick.width, 300)
        compare(placeholder.width, 276)
        compare(placeholder.x, flick.contentX + 12)
        verify(placeholder.y >= flick.contentY + 46)
        fuzzyCompare(placeholder.y, 46 + Math.max(0, (flick.height - 46 - placeholder.height) / 2), 0.01)
        compare(placeholder.glyph, "layers")
        compare(placeholder.title, "Your timeline is empty")
        compare(placeholder.hint, "Drag media here from the library, or add an empty track to start.")
        compare(placeholder.actionText, "New track")
        compare(placeholder.actionVariant, "primary")
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-empty-mock.png"))

        const menu = part(panel, "newTrackMenuFromEmpty")
        mouseClick(part(placeholder, "action"))
        tryCompare(menu, "opened", true)
        compare(menu.parent, placeholder)
        // Right under the placeholder, moved up as far as keeps it inside the window.
        compare(menu.x, 0)
        verify(menu.y <= placeholder.height)
        const bottom = menu.background.mapToItem(testCase, 0, menu.background.height).y
        verify(bottom <= testCase.height - 8 + 0.5, "the menu ends at " + bottom + " of " + testCase.height)
        verify(bottom >= testCase.height - 8 - 0.5 || menu.y === placeholder.height, "moved further than needed")
        mouseClick(findChild(menu.contentItem, "trackTypeRow_video"))
        tryCompare(menu, "visible", false)
        compare(EditorState._callsNamed("addTrack").map(call => call.args), [["video"]])

        EditorState._tracks = [{ type: "video", heightScale: 1, clips: [] }]
        verify(!placeholder.visible, "one empty track shows its row")
        EditorState._tracks = []
        verify(placeholder.visible)
    }
}
