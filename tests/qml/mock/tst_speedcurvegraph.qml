import QtQuick
import QtTest
import Ornik
import OrnikTest

// The speed-curve graph in its window on the mock controller (which normalises a sent curve as the
// controller does): dragging knobs within their limits, one commit per drag, taps and clicks, the
// tangent handles with their mirroring and the read-back, the playhead, and an empty curve.
TestCase {
    id: testCase
    name: "SpeedCurveGraph"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: windowComponent
        SpeedCurveWindow {}
    }

    function pt(pos, speed, corner, handles) {
        const h = handles || [0, 0, 0, 0]
        return { pos: pos, speed: speed, inDx: h[0], inDy: h[1], outDx: h[2], outDy: h[3], corner: corner }
    }

    readonly property var threePoints: [pt(0, 1, true), pt(0.5, 1, true), pt(1, 1, true)]

    function init() {
        EditorState._calls = []
        EditorState._speedCurveSessionActive = true
        EditorState._speedCurvePoints = threePoints
        EditorState._speedCurveSourcePosition = 0.25
    }

    function cleanup() {
        EditorState._speedCurveSessionActive = false
        EditorState._speedCurvePoints = []
        EditorState._speedCurveSourcePosition = 0
    }

    function openWindow() {
        const win = createTemporaryObject(windowComponent, testCase)
        verify(win)
        win.openFor(0, 0)
        tryCompare(win, "visible", true)
        tryVerify(() => plotOf(win).width > 0, 5000, "laid out")
        tryVerify(() => findChild(win.contentItem, "knob" + (win.points.length - 1)) !== null, 5000, "knobs made")
        return win
    }

    function plotOf(win) {
        return findChild(win.contentItem, "plot")
    }

    // The whole pixel nearest to (pos, speed) in the plot: test events land on whole pixels.
    function at(win, pos, speed) {
        const plot = plotOf(win)
        return Qt.point(Math.round(pos * plot.width), Math.round(win.curve.yForSpeed(speed, plot.height)))
    }

    // Pixels from 1x up to 2x on the axis, whole.
    function upTo2x(win) {
        const h = plotOf(win).height
        return Math.round(win.curve.yForSpeed(1, h) - win.curve.yForSpeed(2, h))
    }

    // Speed reached by moving `dy` pixels from `speed`.
    function movedSpeed(win, speed, dy) {
        const h = plotOf(win).height
        return win.curve.speedForY(win.curve.yForSpeed(speed, h) + dy, h)
    }

    // A drag in small steps past the drag distance, by whole plot pixels.
    function dragInPlot(win, from, dx, dy) {
        const plot = plotOf(win)
        dx = Math.round(dx)
        dy = Math.round(dy)
        mousePress(plot, from.x, from.y)
        const steps = 12
        for (let i = 1; i <= steps; ++i)
            mouseMove(plot, from.x + dx * i / steps, from.y + dy * i / steps, -1, Qt.LeftButton)
        mouseRelease(plot, from.x + dx, from.y + dy)
    }

    function commits() {
        return EditorState._callsNamed("setSpeedCurvePoints").length
    }

    function test_knobDrag_data() {
        return [
            { tag: "inner point far right stops before its neighbour", points: threePoints, index: 1,
              dx: 2000, dy: 0, pos: 1 - 0.002, speed: 1 },
            { tag: "inner point far left stops after its neighbour", points: threePoints, index: 1,
              dx: -2000, dy: 0, pos: 0.002, speed: 1 },
            { tag: "neighbours too close: just after the left one",
              points: [pt(0, 1, true), pt(0.5, 4, true), pt(0.501, 1, true), pt(0.503, 0.25, true), pt(1, 1, true)],
              index: 2, dx: 300, dy: 0, pos: 0.502, speed: 1 },
            { tag: "first point moves in speed only", points: threePoints, index: 0, dx: 200, dy: -2000,
              pos: 0, speed: 8 },
            { tag: "last point moves in speed only", points: threePoints, index: 2, dx: -200, dy: 2000,
              pos: 1, speed: 0.1, grabDx: -3 },
            { tag: "beyond the top of the plot", points: threePoints, index: 1, dx: 0, dy: -2000,
              pos: 0.5, speed: 8 },
        ]
    }

    function test_knobDrag(data) {
        EditorState._speedCurvePoints = data.points
        const win = openWindow()
        const p = win.points[data.index]
        const from = at(win, p.pos, p.speed)
        from.x += data.grabDx || 0
        dragInPlot(win, from, data.dx, data.dy)
        const moved = win.points[data.index]
        fuzzyCompare(moved.pos, data.pos, 1e-9)
        fuzzyCompare(moved.speed, data.speed, 1e-9)
        // A drag selects what it moves and is one edit.
        compare(win.selectedPoint, data.index)
        compare(commits(), 1)
        const knob = findChild(win.contentItem, "knob" + data.index)
        fuzzyCompare(knob.x + knob.width / 2, moved.pos * plotOf(win).width, 1e-6)
    }

    // The point follows the pointer from where it stood: a drag up by the 1x-to-2x distance gives 2x.
    function test_knobFollowsPointer() {
        const win = openWindow()
        const from = at(win, 0.5, 1)
        const plot = plotOf(win)
        const up = upTo2x(win)
        const sideways = Math.round(plot.width * 0.1)
        const before = commits()
        mousePress(plot, from.x, from.y)
        for (let i = 1; i <= 10; ++i)
            mouseMove(plot, from.x + sideways * i / 10, from.y - up * i / 10, -1, Qt.LeftButton)
        // Nothing reaches the controller while the drag is in progress.
        compare(commits(), before)
        const speed = movedSpeed(win, 1, -up)
        fuzzyCompare(speed, 2, 0.05)
        fuzzyCompare(win.points[1].speed, speed, 1e-9)
        fuzzyCompare(win.points[1].pos, 0.5 + sideways / plot.width, 1e-9)
        mouseRelease(plot, from.x + sideways, from.y - up)
        compare(commits(), before + 1)
        fuzzyCompare(EditorState.speedCurvePoints[1].speed, speed, 1e-9)
    }

    function test_clicks() {
        const win = openWindow()
        const plot = plotOf(win)
        mouseClick(plot, at(win, 0.5, 1).x, at(win, 0.5, 1).y)
        compare(win.selectedPoint, 1)
        // A click on another knob moves the selection; one in the empty plot clears it.
        mouseClick(plot, at(win, 1, 1).x - 2, at(win, 1, 1).y)
        compare(win.selectedPoint, 2)
        mouseClick(plot, plot.width * 0.75, plot.height * 0.1)
        compare(win.selectedPoint, -1)
        // A double click on a knob adds nothing; in the empty plot it adds at the pointer's x, selected,
        // at the curve's speed whatever the pointer's height.
        mouseDoubleClickSequence(plot, at(win, 0.5, 1).x, at(win, 0.5, 1).y)
        compare(win.points.length, 3)
        mouseDoubleClickSequence(plot, plot.width * 0.75, plot.height * 0.1)
        compare(win.points.length, 4)
        compare(win.selectedPoint, 2)
        // Within the pixel the pointer lands on.
        fuzzyCompare(win.points[2].pos, 0.75, 1 / plot.width)
        fuzzyCompare(win.points[2].speed, 1, 1e-6)
        // At the very edge, away from the end knobs, the new point stays off the ends.
        mouseDoubleClickSequence(plot, 0, plot.height * 0.1)
        fuzzyCompare(win.points[1].pos, 0.001, 1e-9)
        compare(win.selectedPoint, 1)
    }

    // The handles of a sharp point lie on it, the outgoing one on top: a drag from the centre pulls it
    // out and leaves the point in place.
    function test_sharpPointHandle() {
        const win = openWindow()
        win.selectedPoint = 1
        tryVerify(() => findChild(win.contentItem, "outHandle") !== null)
        const plot = plotOf(win)
        const sideways = Math.round(plot.width * 0.1)
        dragInPlot(win, at(win, 0.5, 1), sideways, 0)
        const p = win.points[1]
        compare([p.pos, p.speed], [0.5, 1])
        fuzzyCompare(p.outDx, sideways / plot.width, 1e-9)
        fuzzyCompare(p.outDy, 0, 1e-9)
        compare([p.inDx, p.inDy], [0, 0])
        compare(win.selectedPoint, 1)
        compare(commits(), 1)
        // To the left it keeps zero length and changes its height only.
        dragInPlot(win, at(win, 0.5 + sideways / plot.width, 1), -plot.width * 0.3, -upTo2x(win))
        compare(win.points[1].outDx, 0)
        fuzzyCompare(win.points[1].outDy, movedSpeed(win, 1, -upTo2x(win)) - 1, 1e-9)
        // A point that is not selected moves when dragged from its centre.
        win.selectedPoint = -1
        tryVerify(() => findChild(win.contentItem, "outHandle") === null)
        dragInPlot(win, at(win, 0.5, 1), sideways, 0)
        fuzzyCompare(win.points[1].pos, 0.5 + sideways / plot.width, 1e-9)
    }

    function test_smoothHandleMirror() {
        EditorState._speedCurvePoints = [pt(0, 1, true), pt(0.5, 1, false, [-0.05, 0, 0.2, 0]), pt(1, 1, true)]
        const win = openWindow()
        win.selectedPoint = 1
        tryVerify(() => findChild(win.contentItem, "outHandle") !== null)
        const plot = plotOf(win)
        // Dragging the outgoing handle makes the pair equal and opposite.
        const back = Math.round(plot.width * 0.1)
        dragInPlot(win, at(win, 0.7, 1), -back, 0)
        let p = win.points[1]
        const expectedDx = 0.2 - back / plot.width
        fuzzyCompare(p.outDx, expectedDx, 1e-9)
        fuzzyCompare(p.inDx, -expectedDx, 1e-9)
        compare([p.outDy, p.inDy], [0, 0])
        // Left of the point, the outgoing handle stays at zero length and so does its mirror.
        dragInPlot(win, at(win, 0.5 + expectedDx, 1), -plot.width * 0.3, 0)
        p = win.points[1]
        compare([p.outDx, p.inDx], [0, 0])
        // Up to the top: outDy 7, the mirror -7 (drawn on the bottom edge, stored as it is).
        dragInPlot(win, at(win, 0.5, 1), 0, -plot.height * 2)
        p = win.points[1]
        fuzzyCompare(p.outDy, 7, 1e-9)
        fuzzyCompare(p.inDy, -7, 1e-9)
        const inHandle = findChild(win.contentItem, "inHandle")
        fuzzyCompare(inHandle.y + inHandle.height / 2, plot.height, 1e-6)
    }

    // Past the neighbour during the drag; pulled back to it horizontally by the read-back.
    function test_handlePastNeighbour() {
        EditorState._speedCurvePoints = [pt(0, 1, true), pt(0.5, 1, true), pt(0.7, 1, true), pt(1, 1, true)]
        const win = openWindow()
        win.selectedPoint = 1
        tryVerify(() => findChild(win.contentItem, "outHandle") !== null)
        const plot = plotOf(win)
        const from = at(win, 0.5, 1)
        const up = upTo2x(win)
        const reach = Math.round(plot.width * 0.4)
        mousePress(plot, from.x, from.y)
        for (let i = 1; i <= 10; ++i)
            mouseMove(plot, from.x + Math.round(reach * i / 10), from.y - Math.round(up * i / 10), -1, Qt.LeftButton)
        fuzzyCompare(win.points[1].outDx, reach / plot.width, 1e-9)
        const handle = findChild(win.contentItem, "outHandle")
        fuzzyCompare(handle.x + handle.width / 2, plot.width * 0.5 + reach, 1e-6)
        mouseRelease(plot, from.x + reach, from.y - up)
        fuzzyCompare(win.points[1].outDx, 0.2, 1e-9)
        fuzzyCompare(win.points[1].outDy, movedSpeed(win, 1, -up) - 1, 1e-9)
    }

    function test_playhead() {
        const win = openWindow()
        const plot = plotOf(win)
        const head = findChild(win.contentItem, "graphPlayhead")
        fuzzyCompare(head.x, plot.width * 0.25, 1e-6)
        const grabX = plot.width * 0.25 + Theme.playheadLineWidth / 2
        const grabY = plot.height * 0.9
        mousePress(plot, grabX, grabY)
        mouseMove(plot, grabX + 10, grabY, -1, Qt.LeftButton)
        // The controller's answer does not pull the line away while it is dragged.
        EditorState._speedCurveSourcePosition = 0.5
        fuzzyCompare(head.x, plot.width * 0.25 + 10, 1e-6)
        mouseMove(plot, plot.width + 300, grabY, -1, Qt.LeftButton)
        let seeks = EditorState._callsNamed("seekSpeedCurvePreviewAtSource").map(c => c.args[0])
        fuzzyCompare(seeks[0], (plot.width * 0.25 + 10) / plot.width, 1e-6)
        fuzzyCompare(seeks[seeks.length - 1], (plot.width - Theme.playheadLineWidth) / plot.width, 1e-9)
        mouseMove(plot, -300, grabY, -1, Qt.LeftButton)
        mouseRelease(plot, -300, grabY)
        seeks = EditorState._callsNamed("seekSpeedCurvePreviewAtSource").map(c => c.args[0])
        compare(seeks[seeks.length - 1], 0)
        // Released: the line goes where the preview is; a press on the strip changed no selection.
        fuzzyCompare(head.x, plot.width * 0.5, 1e-6)
        compare([win.selectedPoint, win.points.length], [-1, 3])
        EditorState._speedCurveSourcePosition = 0.75
        fuzzyCompare(head.x, plot.width * 0.75, 1e-6)
    }

    // Over the first knob a press edits the point; the strip's free part drags the playhead.
    function test_playheadOverKnob() {
        EditorState._speedCurveSourcePosition = 0
        const win = openWindow()
        const plot = plotOf(win)
        const up = upTo2x(win)
        dragInPlot(win, at(win, 0, 1), 0, -up)
        fuzzyCompare(win.points[0].speed, movedSpeed(win, 1, -up), 1e-9)
        compare(EditorState._callsNamed("seekSpeedCurvePreviewAtSource").length, 0)
        dragInPlot(win, Qt.point(Theme.playheadLineWidth / 2, plot.height * 0.9), 50, 0)
        verify(EditorState._callsNamed("seekSpeedCurvePreviewAtSource").length > 0)
    }

    PixelProbe {
        id: probe
    }

    // Whether the window shows the colour at (x, y) of `item`, or within a pixel above or below it
    // (lines are antialiased). The whole window is grabbed: a grab of an item in a second window
    // need not be cut from that window's picture.
    function drawnNear(win, item, x, y, colour) {
        const image = grabImage(win.contentItem)
        const at = item.mapToItem(win.contentItem, x, y)
        return [-1, 0, 1].some(d => probe.matches(image, Math.round(at.x), Math.round(at.y) + d, colour))
    }

    // Whether the window shows only the plot's background there, within a pixel above and below.
    function blankNear(win, item, x, y) {
        const image = grabImage(win.contentItem)
        const at = item.mapToItem(win.contentItem, x, y)
        return [-1, 0, 1].every(d => probe.matches(image, Math.round(at.x), Math.round(at.y) + d, Theme.panelBackground))
    }

    // Seven grid speeds, 1x emphasised; the curve drawn through its points (a flat 2x curve here) and,
    // for the selected point only, its tangents.
    function test_gridAndCurve() {
        EditorState._speedCurvePoints = [pt(0, 2, true), pt(0.5, 2, true), pt(1, 2, true)]
        const win = openWindow()
        const plot = plotOf(win)
        const lines = []
        const labels = []
        for (let i = 0; i < plot.children.length; ++i) {
            const child = plot.children[i]
            if (child.text !== undefined && child.modelData !== undefined)
                labels.push([child.text, child.y + child.height + 1])
            else if (child.modelData !== undefined)
                lines.push([child.modelData, child.y, child.opacity])
        }
        compare(lines.map(l => l[0]), [0.1, 0.25, 0.5, 1, 2, 4, 8])
        lines.forEach(l => fuzzyCompare(l[1], win.curve.yForSpeed(l[0], plot.height), 1e-9))
        compare(lines.map(l => l[2]), [0.35, 0.35, 0.35, 0.6, 0.35, 0.35, 0.35])
        compare(labels.map(l => l[0]), ["0.1×", "0.25×", "0.5×", "1×", "2×", "4×", "8×"])
        // Each label above its line; the top one, which has no room there, below it.
        labels.slice(0, 6).forEach((l, i) => fuzzyCompare(l[1], lines[i][1], 1e-9))

        // The canvas paints in its own time: judged by what it has drawn.
        const canvas = findChild(win.contentItem, "curveCanvas")
        const y2 = win.curve.yForSpeed(2, plot.height)
        const x = Math.round(plot.width * 0.3)
        tryVerify(() => drawnNear(win, canvas, x, y2, Theme.primary), 5000, "the curve at 2x")
        verify(!drawnNear(win, canvas, x, y2 + 20, Theme.primary))
        // Long handles on the middle point: its incoming tangent (a thin antialiased line) shows while
        // the point is selected, and only then.
        win.points = [pt(0, 2, true), pt(0.5, 2, false, [-0.2, -1, 0.2, 1]), pt(1, 2, true)]
        const tx = Math.round(plot.width * 0.35)
        const ty = win.curve.yForSpeed(2, plot.height) + (win.curve.yForSpeed(1, plot.height) - win.curve.yForSpeed(2, plot.height)) * 0.75
        win.selectedPoint = 1
        tryVerify(() => !blankNear(win, canvas, tx, ty), 5000, "the incoming tangent")
        win.selectedPoint = -1
        tryVerify(() => blankNear(win, canvas, tx, ty), 5000, "no tangent without a selection")
    }

    function rectOf(item, plot) {
        const p = item.mapToItem(plot, 0, 0)
        return Qt.rect(p.x, p.y, item.width, item.height)
    }
    function overlaps(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    // Every grid label inside the plot and clear of the end knobs, wherever those sit on the axis, and
    // of the playhead's head at the clip's start; the end knobs whole inside the graph's frame.
    function test_gridLabelsInsideThePlotClearOfKnobs_data() {
        return [
            { tag: "flat 1x", points: threePoints },
            { tag: "ends at 8x and 0.1x", points: [pt(0, 8, true), pt(0.5, 1, true), pt(1, 0.1, true)] },
            { tag: "ends at 0.25x and 4x", points: [pt(0, 0.25, true), pt(1, 4, true)] },
        ]
    }

    function test_gridLabelsInsideThePlotClearOfKnobs(row) {
        EditorState._speedCurvePoints = row.points
        EditorState._speedCurveSourcePosition = 0
        const win = openWindow()
        const plot = plotOf(win)
        const knobs = [findChild(win.contentItem, "knob0"), findChild(win.contentItem, "knob" + (row.points.length - 1))]
        const graph = findChild(win.contentItem, "graph")
        knobs.forEach(knob => {
            const r = rectOf(knob, graph)
            verify(r.x >= 0 && r.y >= 0 && r.x + r.width <= graph.width && r.y + r.height <= graph.height,
                   knob.objectName + " whole inside the graph")
        })
        compare(findChild(win.contentItem, "graphPlayhead").x, 0)
        const head = findChild(win.contentItem, "graphPlayheadHead")
        let count = 0
        for (let i = 0; i < plot.children.length; ++i) {
            const label = plot.children[i]
            if (label.text === undefined || label.modelData === undefined)
                continue
            ++count
            const r = rectOf(label, plot)
            verify(r.y >= 0 && r.y + r.height <= plot.height && r.x >= 0 && r.x + r.width <= plot.width,
                   label.text + " inside the plot")
            knobs.forEach(knob => verify(!overlaps(r, rectOf(knob, plot)), label.text + " clear of " + knob.objectName))
            verify(!overlaps(r, rectOf(head, plot)), label.text + " clear of the playhead's head")
        }
        compare(count, 7)
        if (row.tag === "flat 1x") {
            waitForRendering(win.contentItem)
            grabImage(win.contentItem).save(TestEnvironment.artifactPath("speed-curve-graph.png"))
        }
    }

    function test_emptyCurve() {
        EditorState._speedCurveSessionActive = false
        EditorState._speedCurvePoints = []
        EditorState._speedCurveSourcePosition = 0
        const win = createTemporaryObject(windowComponent, testCase)
        win.openFor(0, 0)
        tryCompare(win, "visible", true)
        compare(findChild(win.contentItem, "knob0"), null)
        compare(findChild(win.contentItem, "outHandle"), null)
        compare(findChild(win.contentItem, "graphPlayhead").x, 0)
    }
}
