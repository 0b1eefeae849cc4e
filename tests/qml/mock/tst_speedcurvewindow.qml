import QtQuick
import QtTest
import Ornik
import OrnikTest

// The speed-curve window on the mock controller, which normalises a sent curve as the controller does:
// opening, the log axis and the local curve, the toolbar's edits with their read-back, a refused
// session, the transport, scrubbing in the strip, the strip's waveform, the stage and closing.
TestCase {
    id: testCase
    name: "SpeedCurveWindow"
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

    readonly property var flatCurve: [pt(0, 1, false), pt(1, 1, false)]

    function init() {
        EditorState._calls = []
        EditorState._speedCurveSessionActive = true
        EditorState._speedCurvePoints = flatCurve
        EditorState._speedCurveSourcePosition = 0
        EditorState._speedCurvePlaying = false
        EditorState._speedCurveFrameSize = Qt.size(-1, -1)
        EditorState._speedCurveClipPath = ""
        EditorState._speedCurveFilmstripPath = ""
        for (const path in EditorState._waveformPeaks)
            delete EditorState._waveformPeaks[path]
    }

    function cleanup() {
        EditorState._speedCurveSessionActive = false
        EditorState._speedCurvePoints = []
    }

    function openWindow(track, clip) {
        const win = createTemporaryObject(windowComponent, testCase)
        verify(win)
        win.openFor(track === undefined ? 0 : track, clip === undefined ? 0 : clip)
        tryCompare(win, "visible", true)
        tryVerify(() => part(win, "graph").width > 0, 5000, "laid out")
        return win
    }

    function part(win, name) {
        const item = findChild(win.contentItem, name)
        verify(item, name)
        return item
    }

    function sent() {
        return EditorState._callsNamed("setSpeedCurvePoints")
    }

    function test_open() {
        EditorState._speedCurvePoints = [pt(0, 2, false), pt(0.5, 0.5, true), pt(1, 2, false)]
        const win = openWindow(2, 5)
        compare([win.trackIndex, win.clipIndex, win.selectedPoint], [2, 5, -1])
        compare(EditorState._callsNamed("beginSpeedCurveSession")[0].args, [2, 5])
        compare(win.points.map(p => [p.pos, p.speed]), [[0, 2], [0.5, 0.5], [1, 2]])
        compare([win.title, win.width, win.height, win.minimumWidth, win.minimumHeight],
                ["Custom speed", 900, 720, 680, 560])
        compare(win.selected, null)
        compare([part(win, "sharpToggle").enabled, part(win, "smoothToggle").enabled,
                 part(win, "deletePointButton").enabled, part(win, "selectedSpeedLabel").visible],
                [false, false, false, false])
        verify(part(win, "addPointButton").enabled)
        verify(part(win, "resetButton").enabled)
        compare(part(win, "footerNote").text, "Applied as a copy on a new track — the original clip is left alone.")
        // The stage takes what the column leaves.
        const stage = part(win, "stage")
        const column = part(win, "speedCurveContent")
        fuzzyCompare(stage.height + part(win, "transport").height + part(win, "strip").height
                     + part(win, "toolbar").height + part(win, "graph").height + 4 * Theme.spacingMd,
                     column.height, 0.5)
        compare(part(win, "graph").height, 220)
        compare(part(win, "strip").height, 56)

        // A second opening selects nothing and reads the curve again.
        win.selectedPoint = 1
        EditorState._speedCurvePoints = flatCurve
        win.openFor(1, 0)
        compare([win.trackIndex, win.clipIndex, win.selectedPoint, win.points.length], [1, 0, -1, 2])
    }

    function test_axis_data() {
        return [
            { tag: "8x at the top", speed: 8, y: 0 },
            { tag: "0.1x at the bottom", speed: 0.1, y: 100 },
            { tag: "1x", speed: 1, y: 47.4539 },
            { tag: "2x", speed: 2, y: 31.6359 },
            { tag: "0.25x", speed: 0.25, y: 79.0895 },
            { tag: "above the axis", speed: 20, y: 0 },
            { tag: "below the axis", speed: 0.01, y: 100 },
        ]
    }

    function test_axis(data) {
        const win = openWindow()
        fuzzyCompare(win.curve.yForSpeed(data.speed, 100), data.y, 1e-3)
        fuzzyCompare(win.curve.speedForY(data.y, 100), Math.max(0.1, Math.min(8, data.speed)), 1e-4)
        fuzzyCompare(win.curve.logSpan, 4.382026634673881, 1e-12)
        compare(win.curve.speedForY(-50, 100), 8)
        compare(win.curve.speedForY(150, 100), 0.1)
        fuzzyCompare(win.curve.speedForY(0, 0), 0.1, 1e-12)
    }

    function test_speedAtPos() {
        const win = openWindow()
        win.points = []
        compare(win.curve.speedAtPos(0.5), 1)
        win.points = [pt(0, 3, true)]
        compare(win.curve.speedAtPos(0.5), 1)
        // Straight segments between sharp points; a shared point belongs to the earlier segment.
        win.points = [pt(0, 1, true), pt(0.5, 3, true), pt(1, 2, true)]
        fuzzyCompare(win.curve.speedAtPos(0.25), 2, 1e-4)
        fuzzyCompare(win.curve.speedAtPos(0.5), 3, 1e-4)
        fuzzyCompare(win.curve.speedAtPos(0.75), 2.5, 1e-4)
        win.points = [pt(0, 1, true), pt(0.5, 2, true), pt(0.5, 4, true), pt(1, 1, true)]
        fuzzyCompare(win.curve.speedAtPos(0.5), 2, 1e-4)
        // A segment of no width answers its later point; outside every segment, the last point.
        win.points = [pt(0.5, 2, true), pt(0.5, 4, true), pt(1, 1, true)]
        compare(win.curve.speedAtPos(0.5), 4)
        compare(win.curve.speedAtPos(0.2), 1)
        compare(win.curve.speedAtPos(2), 1)
        // A curved segment: the handles bend the speed, evaluated in linear speed.
        win.points = [pt(0, 1, false, [0, 0, 0.5, 1]), pt(1, 1, false, [-0.5, 1, 0, 0])]
        fuzzyCompare(win.curve.speedAtPos(0.5), 1.75, 1e-4)
    }

    function test_addPoint_data() {
        return [
            { tag: "marker at the start", marker: 0, pos: 0.001, index: 1 },
            { tag: "marker at the end", marker: 1, pos: 0.999, index: 1 },
            { tag: "marker in the middle", marker: 0.4, pos: 0.4, index: 1 },
        ]
    }

    function test_addPoint(data) {
        const win = openWindow()
        EditorState._speedCurveSourcePosition = data.marker
        mouseClick(part(win, "addPointButton"))
        compare(win.points.length, 3)
        compare(win.selectedPoint, data.index)
        fuzzyCompare(win.selected.pos, data.pos, 1e-9)
        compare([win.selected.speed, win.selected.corner], [1, true])
        compare(sent().length, 1)
        compare([part(win, "deletePointButton").enabled, part(win, "sharpToggle").checked,
                 part(win, "smoothToggle").checked], [true, true, false])
        compare(part(win, "selectedSpeedLabel").text, "1.00×")
        verify(part(win, "selectedSpeedLabel").visible)
    }

    // The new point keeps the curve's speed where it lands; the list is sent as a new copy.
    function test_addPointKeepsSpeed() {
        EditorState._speedCurvePoints = [pt(0, 1, true), pt(1, 4, true)]
        const win = openWindow()
        const before = win.points
        win.curve.addPointAt(0.5)
        fuzzyCompare(win.points[1].speed, 2.5, 1e-4)
        compare(before.length, 2)
        compare(win.points[0].speed, 1)
    }

    function test_cornerToggles() {
        EditorState._speedCurvePoints = [pt(0, 1, true), pt(0.2, 1, true), pt(0.5, 2, true), pt(0.8, 4, true),
                                         pt(1, 4, true)]
        const win = openWindow()
        win.selectedPoint = 2
        mouseClick(part(win, "smoothToggle"))
        const p = win.points[2]
        fuzzyCompare(p.outDx, 0.1, 1e-9)
        fuzzyCompare(p.outDy, 0.5, 1e-9)
        fuzzyCompare(p.inDx, -0.1, 1e-9)
        fuzzyCompare(p.inDy, -0.5, 1e-9)
        compare([p.corner, win.selectedPoint], [false, 2])
        compare([part(win, "smoothToggle").checked, part(win, "sharpToggle").checked], [true, false])

        // Handles shaped by hand give way to the computed ones on a second "Smooth".
        const shaped = win.curve.clonePoints()
        shaped[2].outDx = 0.05
        shaped[2].outDy = 2
        win.points = shaped
        mouseClick(part(win, "smoothToggle"))
        fuzzyCompare(win.points[2].outDx, 0.1, 1e-9)
        fuzzyCompare(win.points[2].outDy, 0.5, 1e-9)
        verify(part(win, "smoothToggle").checked)

        mouseClick(part(win, "sharpToggle"))
        compare([win.points[2].inDx, win.points[2].inDy, win.points[2].outDx, win.points[2].outDy, win.points[2].corner],
                [0, 0, 0, 0, true])
        compare([part(win, "smoothToggle").checked, part(win, "sharpToggle").checked], [false, true])

        // The first point: no incoming handle; the outgoing one a third of the way to the second point.
        win.selectedPoint = 0
        mouseClick(part(win, "smoothToggle"))
        const first = win.points[0]
        compare([first.inDx, first.inDy], [0, 0])
        fuzzyCompare(first.outDx, 0.2 / 3, 1e-9)
        compare(first.outDy, 0)
        compare(sent().length, 4)
    }

    function test_endPoints() {
        const win = openWindow()
        // A clip without a curve opens on two smooth points with zero handles.
        win.selectedPoint = 0
        compare([part(win, "smoothToggle").checked, part(win, "sharpToggle").checked], [true, false])
        compare([part(win, "smoothToggle").enabled, part(win, "sharpToggle").enabled], [true, true])
        verify(!part(win, "deletePointButton").enabled)
        win.curve.deleteSelected()
        win.selectedPoint = 1
        verify(!part(win, "deletePointButton").enabled)
        win.curve.deleteSelected()
        compare([win.points.length, sent().length], [2, 0])
        win.selectedPoint = -1
        win.curve.deleteSelected()
        win.curve.setSelectedCorner(true)
        compare(sent().length, 0)
    }

    function test_deleteAndReset() {
        EditorState._speedCurvePoints = [pt(0, 2, false), pt(0.3, 4, true), pt(0.6, 0.5, true), pt(1, 3, false)]
        const win = openWindow()
        win.selectedPoint = 1
        mouseClick(part(win, "deletePointButton"))
        compare(win.points.map(p => p.pos), [0, 0.6, 1])
        compare(win.selectedPoint, -1)
        win.selectedPoint = 1
        mouseClick(part(win, "resetButton"))
        compare(win.points, [pt(0, 1, true), pt(1, 1, true)])
        compare(win.selectedPoint, -1)
        compare([part(win, "sharpToggle").enabled, part(win, "smoothToggle").enabled,
                 part(win, "deletePointButton").enabled, part(win, "selectedSpeedLabel").visible],
                [false, false, false, false])
        compare(sent().length, 2)
    }

    // Without a session the controller keeps no curve: every edit reads back an empty list.
    function test_refusedSession() {
        EditorState._speedCurveSessionActive = false
        EditorState._speedCurvePoints = []
        const win = openWindow()
        compare(win.points, [])
        verify(win.visible)
        mouseClick(part(win, "addPointButton"))
        compare(win.points, [])
        compare(win.selectedPoint, 0)
        compare(win.selected, null)
        mouseClick(part(win, "resetButton"))
        compare(win.points, [])
        compare(part(win, "stagePicture").source.toString(), "")
        verify(part(win, "audioOnlyNote").visible)
        mouseClick(part(win, "applyButton"))
        compare(EditorState._callsNamed("applySpeedCurve").length, 1)
        verify(win.visible)
    }

    function test_transport() {
        const win = openWindow()
        const play = part(win, "playButton")
        compare([play.glyph, play.tooltip], [Theme.icons.play, "Play"])
        mouseClick(play)
        compare(EditorState._callsNamed("playSpeedCurvePreview").length, 1)
        EditorState._speedCurvePlaying = true
        compare([play.glyph, play.tooltip], [Theme.icons.pause, "Pause"])
        mouseClick(play)
        compare(EditorState._callsNamed("pauseSpeedCurvePreview").length, 1)
        compare(EditorState._callsNamed("playSpeedCurvePreview").length, 1)
        EditorState._speedCurvePosition = 1.5
        EditorState._speedCurveRetimedDuration = 8.4
        EditorState._speedCurveSourceDuration = 10
        compare(part(win, "positionLabel").text, "1.50s / 8.40s")
        compare(part(win, "durationLabel").text, "10.00s → 8.40s")
    }

    // The press seeks and so does every move while it lasts, beyond the edges too (the controller
    // clamps); the marker follows the controller's source position.
    function test_scrub() {
        const win = openWindow()
        const strip = part(win, "strip")
        mousePress(strip, strip.width / 4, strip.height / 2)
        mouseMove(strip, strip.width / 2, strip.height / 2, -1, Qt.LeftButton)
        mouseMove(strip, -40, strip.height / 2, -1, Qt.LeftButton)
        mouseMove(strip, strip.width + 40, strip.height / 2, -1, Qt.LeftButton)
        mouseRelease(strip, strip.width + 40, strip.height / 2)
        mouseMove(strip, strip.width / 2, strip.height / 2)
        const seeks = EditorState._callsNamed("seekSpeedCurvePreviewAtSource").map(c => c.args[0])
        compare(seeks.length, 4)
        fuzzyCompare(seeks[0], 0.25, 1e-6)
        fuzzyCompare(seeks[1], 0.5, 1e-6)
        verify(seeks[2] < 0)
        verify(seeks[3] > 1)
        EditorState._speedCurveSourcePosition = 0.5
        fuzzyCompare(part(win, "stripMarker").x, strip.width / 2, 1e-6)
    }

    function test_waveform() {
        EditorState._speedCurveClipPath = "/media/tone.wav"
        const win = openWindow()
        const wave = part(win, "stripWaveform")
        verify(wave.visible)
        verify(!part(win, "stripFilmstrip").filmstripPath)
        compare(EditorState._callsNamed("waveformPeaks").map(c => c.args[0]), ["/media/tone.wav"])
        compare(wave.peaks, [])
        EditorState._waveformPeaks["/media/tone.wav"] = [0.5, 1, 0.25]
        EditorState._waveformPeaks["/media/other.wav"] = [1]
        EditorState.waveformReady("/media/other.wav")
        compare(wave.peaks, [])
        EditorState.waveformReady("/media/tone.wav")
        compare(wave.peaks, [0.5, 1, 0.25])
        // A new session clip reads its own peaks.
        EditorState._speedCurveClipPath = "/media/other.wav"
        compare(wave.peaks, [1])
        EditorState._speedCurveFilmstripPath = "qrc:/strip.jpg"
        verify(!wave.visible)
        const film = part(win, "stripFilmstrip")
        compare(film.filmstripPath, "qrc:/strip.jpg")
        compare(film.frameWidth, Math.floor(film.width / 8))
        compare(film.width, part(win, "strip").width - 2 * Theme.borderWidth)
    }

    function test_stage() {
        const win = openWindow()
        const picture = part(win, "stagePicture")
        const stage = part(win, "stage")
        EditorState._speedCurveRevision = 7
        compare(picture.source.toString(), "", "no frame asked for before the player has one")
        compare(picture.cache, false)
        verify(part(win, "audioOnlyNote").visible)
        fuzzyCompare(stage.aspect, 16 / 9, 1e-9)
        EditorState._speedCurveFrameSize = Qt.size(400, 400)
        compare(picture.source.toString(), "image://clippreview/frame?rev=7")
        verify(!part(win, "audioOnlyNote").visible)
        compare(stage.aspect, 1)
        compare(picture.width, Math.min(stage.width, stage.height))
        compare(picture.height, picture.width)
        EditorState._speedCurveSessionActive = false
        compare(picture.source.toString(), "")
    }

    function test_closing() {
        const win = openWindow()
        mouseClick(part(win, "applyButton"))
        compare(EditorState._callsNamed("applySpeedCurve").length, 1)
        verify(win.visible)
        compare(EditorState._callsNamed("endSpeedCurveSession").length, 0)
        EditorState.speedCurveApplied()
        tryCompare(win, "visible", false)
        compare(EditorState._callsNamed("endSpeedCurveSession").length, 1)

        win.openFor(0, 0)
        tryCompare(win, "visible", true)
        mouseClick(part(win, "cancelButton"))
        tryCompare(win, "visible", false)
        compare(EditorState._callsNamed("endSpeedCurveSession").length, 2)
        compare(EditorState._callsNamed("applySpeedCurve").length, 1)
        compare(sent().length, 0)
    }
}
