import QtQuick
import QtTest
import Ornik
import OrnikTest

// The cut-out window on the mock controller: openFor's calls, the letterboxed frame and the mapping of
// clicks into it, the markers, the frame slider, the result choice and the template road, the running
// state and the ways the window closes.
TestCase {
    id: testCase
    name: "SegmentationWindow"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: windowComponent
        SegmentationWindow {}
    }

    function init() {
        EditorState._calls = []
        EditorState._segmentSessionActive = false
        EditorState._segmentationForTemplate = false
        EditorState._segmentEncoding = false
        EditorState._segmentPoints = []
        EditorState._segmentFrameSize = Qt.size(0, 0)
        EditorState._segmenting = false
        EditorState._segmentProgress = 0
        EditorState._segmentStatus = ""
        EditorState._segmentationModelVariant = ""
    }

    function part(w, name) {
        const item = findChild(w.contentItem, name)
        verify(item, name)
        return item
    }

    function calls(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function openWindow(alreadyStarted) {
        const w = createTemporaryObject(windowComponent, testCase)
        verify(w)
        w.openFor(1, 2, 3.5, 10, alreadyStarted)
        tryCompare(w, "visible", true, 5000)
        tryCompare(w.contentItem, "width", w.width, 5000)
        tryCompare(w.contentItem, "height", w.height, 5000)
        TestEnvironment.holdWindowActive(w.contentItem)
        waitForRendering(w.contentItem)
        return w
    }

    // A session open on a 400 x 200 frame, ready for prompts.
    function prompting(w) {
        EditorState._segmentFrameSize = Qt.size(400, 200)
        EditorState._segmentSessionActive = true
        tryVerify(() => part(w, "stageMouseArea").enabled, 5000)
    }

    function test_openForBeginsTheSessionUnlessStarted_data() {
        return [
            { tag: "from the masks tab", started: undefined, begins: [[1, 2, 3.5, undefined]] },
            { tag: "for a template", started: true, begins: [] }
        ]
    }

    function test_openForBeginsTheSessionUnlessStarted(data) {
        const w = openWindow(data.started)
        compare([w.trackIndex, w.clipIndex, w.clipStartSeconds, w.clipDurationSeconds], [1, 2, 3.5, 10])
        compare(calls("beginSegmentationSession"), data.begins)
        compare([w.title, w.width, w.height, w.minimumWidth, w.minimumHeight], ["Cut out subject", 1100, 720, 780, 520])
    }

    function test_reopeningRetargetsAndKeepsTheOutput() {
        const w = openWindow()
        w.frameSlider.value = 4
        w.outputBox.currentIndex = 1
        w.openFor(0, 5, 0, 0)
        compare([w.trackIndex, w.clipIndex], [0, 5])
        compare(w.frameSlider.value, 0)
        compare(w.frameSlider.to, 0.001, "a clip of zero duration")
        compare(w.outputBox.currentValue, "mask")
        compare(calls("beginSegmentationSession").length, 2)
        compare(calls("endSegmentationSession"), [], "the open session is replaced, not ended")
    }

    function test_stageGeometry() {
        const w = openWindow()
        const stage = w.stage
        // Before the first frame: 16:9.
        fuzzyCompare(stage.fitW / stage.fitH, 16 / 9, 1e-9)
        compare(part(w, "frameImage").source.toString(), "")
        prompting(w)
        fuzzyCompare(stage.fitW / stage.fitH, 2, 1e-9)
        compare(stage.fitX, (stage.width - stage.fitW) / 2)
        compare(stage.fitY, (stage.height - stage.fitH) / 2)
        verify(Math.abs(stage.fitW - stage.width) < 1e-6 || Math.abs(stage.fitH - stage.height) < 1e-6)
        EditorState._segmentRevision = 7
        compare(part(w, "frameImage").source.toString(), "image://segment/frame?rev=7")
        compare(part(w, "maskImage").source.toString(), "image://segment/mask?rev=7")
        compare(part(w, "maskImage").opacity, 0.45)
    }

    // Clicks at frame positions, the edges included, at the default and the minimum window size.
    function test_clicksMapIntoTheFrame_data() {
        return [{ tag: "default size", minimum: false }, { tag: "minimum size", minimum: true }]
    }

    function test_clicksMapIntoTheFrame(data) {
        const w = openWindow()
        if (data.minimum) {
            w.width = w.minimumWidth
            w.height = w.minimumHeight
        }
        prompting(w)
        const stage = w.stage
        tryVerify(() => Math.abs(stage.width - (w.width - 2 * Theme.spacingLg - 260 - Theme.spacingLg)) < 1e-6, 5000)
        fuzzyCompare(stage.fitW / stage.fitH, 2, 1e-9)
        const area = part(w, "stageMouseArea")
        const at = (nx, ny) => Qt.point(stage.fitX + nx * stage.fitW, stage.fitY + ny * stage.fitH)
        let p = at(0.25, 0.5)
        mouseClick(area, p.x, p.y, Qt.LeftButton)
        p = at(0.75, 0.25)
        mouseClick(area, p.x, p.y, Qt.RightButton)
        const added = calls("addSegmentationPoint")
        compare(added.length, 2)
        fuzzyCompare(added[0][0], 0.25, 0.01)
        fuzzyCompare(added[0][1], 0.5, 0.01)
        compare(added[0][2], true)
        fuzzyCompare(added[1][0], 0.75, 0.01)
        compare(added[1][2], false)
        // The mapping itself, at the exact edges and on the bars beside the frame (2:1 frame on a wider
        // or taller stage: bars on one pair of sides).
        const corner = stage.frameCoordinates(stage.fitX, stage.fitY)
        compare([corner.x, corner.y], [0, 0])
        const far = stage.frameCoordinates(stage.fitX + stage.fitW, stage.fitY + stage.fitH)
        compare([far.x, far.y], [1, 1])
        compare(stage.frameCoordinates(stage.fitX - 1, stage.fitY + 1), null)
        compare(stage.frameCoordinates(stage.fitX + 1, stage.fitY + stage.fitH + 1), null)
        if (stage.fitY > 2) {
            EditorState._calls = []
            mouseClick(area, stage.width / 2, stage.fitY / 2)
            compare(calls("addSegmentationPoint"), [], "a click on the letterbox bar adds nothing")
        }
    }

    function test_markers() {
        const w = openWindow()
        prompting(w)
        EditorState._segmentPoints = [{ x: 0.25, y: 0.5, include: true }, { x: 0.75, y: 0.25, include: false }]
        const stage = w.stage
        const repeater = part(w, "markerRepeater")
        tryCompare(repeater, "count", 2, 5000)
        const include = repeater.itemAt(0)
        const exclude = repeater.itemAt(1)
        fuzzyCompare(include.x, stage.fitX + 0.25 * stage.fitW - 7, 1e-6)
        fuzzyCompare(include.y, stage.fitY + 0.5 * stage.fitH - 7, 1e-6)
        compare([include.width, include.radius, include.border.width], [14, 7, 2])
        compare(include.color, Theme.constructive)
        compare(exclude.color, Theme.destructive)
        EditorState._calls = []
        mouseClick(exclude, 7, 7, Qt.LeftButton)
        compare(calls("removeSegmentationPoint"), [[1]])
        compare(calls("addSegmentationPoint"), [], "a left click on a marker adds nothing")
        mouseClick(include, 7, 7, Qt.RightButton)
        const added = calls("addSegmentationPoint")
        compare(added.length, 1, "a right click on a marker adds an exclude point there")
        fuzzyCompare(added[0][0], 0.25, 0.01)
        fuzzyCompare(added[0][1], 0.5, 0.01)
        compare(added[0][2], false)
        compare(calls("removeSegmentationPoint"), [[1]])
        mouseClick(part(w, "clearPointsButton"))
        compare(calls("clearSegmentationPoints"), [[]])
        grabImage(w.contentItem).save(TestEnvironment.artifactPath("segmentationwindow-mock.png"))
    }

    function test_frameSliderAsksOnRelease() {
        const w = openWindow()
        prompting(w)
        const slider = w.frameSlider
        compare(slider.width, part(w, "scrubRow").width - 220)
        EditorState._calls = []
        mousePress(slider, slider.width - 1, slider.height / 2)
        compare(calls("setSegmentationFrame"), [])
        mouseRelease(slider, slider.width - 1, slider.height / 2)
        compare(calls("setSegmentationFrame"), [[13.5]], "the clip's start plus the slider's 10 s")
        compare(part(w, "frameValue").text, "10.00s")
        // Preparing the frame: no clicks, no slider, no run; the box over the stage.
        EditorState._segmentPoints = [{ x: 0.5, y: 0.5, include: true }]
        EditorState._segmentEncoding = true
        verify(part(w, "encodingBox").visible)
        compare(part(w, "encodingLabel").text, "Looking at this moment…")
        for (const name of ["stageMouseArea", "frameSlider", "runButton"])
            compare(part(w, name).enabled, false, name)
    }

    function test_modelLabelWithoutModel() {
        const w = openWindow()
        compare(part(w, "modelLabel").text, "AI: not installed")
    }

    function test_runByOutputChoice() {
        EditorState._segmentationModelVariant = "small"
        const w = openWindow()
        compare(part(w, "modelLabel").text, "AI: small")
        EditorState._segmentationModelVariant = ""
        w.openFor(1, 2, 3.5, 10)
        compare(part(w, "modelLabel").text, "AI: small", "read once, when the window was made")
        prompting(w)
        compare(part(w, "runButton").enabled, false, "no points yet")
        compare(part(w, "clearPointsButton").enabled, false)
        EditorState._segmentPoints = [{ x: 0.5, y: 0.5, include: true }]
        compare(part(w, "runButton").text, "Cut out subject")
        mouseClick(part(w, "runButton"))
        w.outputBox.currentIndex = 1
        mouseClick(part(w, "runButton"))
        compare(calls("runSegmentationSession"), [["clips"], ["mask"]])
        compare(w.outputBox.model.map(row => row.label),
                ["Two clips (subject + background)", "Hide everything except the subject"])
    }

    function test_templateRoad() {
        const w = openWindow(true)
        prompting(w)
        EditorState._segmentationForTemplate = true
        EditorState._segmentPoints = [{ x: 0.5, y: 0.5, include: true }]
        w.outputBox.currentIndex = 1
        compare(w.outputBox.visible, false)
        verify(part(w, "templateNote").visible)
        compare(part(w, "runButton").text, "Cut out & apply effect")
        mouseClick(part(w, "runButton"))
        compare(calls("runSegmentationSession"), [["template"]])
    }

    function test_runningState() {
        const w = openWindow()
        prompting(w)
        EditorState._segmentPoints = [{ x: 0.5, y: 0.5, include: true }]
        EditorState._segmenting = true
        const ring = part(w, "progressRing")
        compare(part(w, "runButton").text, "Cutting out… 0%")
        compare(ring.indeterminate, true)
        verify(part(w, "progressColumn").visible)
        verify(!part(w, "lengthNote").visible)
        for (const name of ["stageMouseArea", "frameSlider", "runButton", "clearPointsButton", "outputBox"])
            compare(part(w, name).enabled, false, name)
        const marker = part(w, "markerRepeater").itemAt(0)
        EditorState._calls = []
        mouseClick(marker, 7, 7)
        compare(calls("removeSegmentationPoint"), [], "markers are off while running")
        EditorState._segmentProgress = 0.425
        EditorState._segmentStatus = "Processing frame 17 of 40…"
        compare(part(w, "runButton").text, "Cutting out… 43%")
        compare(ring.indeterminate, false)
        compare(part(w, "progressStatus").text, "Processing frame 17 of 40…")
        grabImage(w.contentItem).save(TestEnvironment.artifactPath("segmentationwindow-mock-running.png"))
        mouseClick(part(w, "progressCancel"))
        compare(calls("cancelSegmentation"), [[]])
        compare(w.visible, true)
    }

    function test_endings() {
        const w = openWindow()
        prompting(w)
        EditorState.segmentationFinished(false, "Cutout cancelled")
        compare(w.visible, true)
        compare(calls("endSegmentationSession"), [])
        EditorState.segmentationFinished(true, "Cutout complete")
        tryCompare(w, "visible", false, 5000)
        compare(calls("endSegmentationSession").length, 1)
        // Hidden already: a success still ends the session.
        EditorState.segmentationFinished(true, "Cutout complete")
        compare(calls("endSegmentationSession").length, 2)
    }

    function test_closingEndsTheSessionButNotTheRun() {
        const w = openWindow()
        EditorState._segmenting = true
        w.close()
        tryCompare(w, "visible", false, 5000)
        compare(calls("endSegmentationSession").length, 1)
        compare(calls("cancelSegmentation"), [])
    }
}
