import QtQuick
import QtTest
import Ornik
import OrnikTest

// The canvas crop overlay with the mock controller over a stand-in viewport whose canvas is drawn at
// a quarter of the 1920 x 1080 project: grips, limits, Apply, the readout, wheel and middle-button
// navigation and the first-run hint.
TestCase {
    id: testCase
    name: "CropOverlay"
    when: windowShown
    visible: true
    width: 900
    height: 600

    // Takes the wheel events that the overlay leaves alone.
    MouseArea {
        id: beneath
        anchors.fill: parent
        property int wheels: 0
        onWheel: function(wheel) { wheels++ }
    }

    Item {
        id: viewport
        anchors.fill: parent
        property real userZoom: 1
        property real panX: 0
        property real panY: 0
        property var zooms: []
        property int resets: 0
        function resetView() {
            resets++
            userZoom = 1
            panX = 0
            panY = 0
        }
        // At the 12x limit nothing changes, as in the preview panel.
        function zoomAt(mx, my, factor) {
            zooms.push([mx, my, factor])
            userZoom = Math.min(12, userZoom * factor)
        }

        Rectangle {
            id: canvas
            x: 210 + viewport.panX
            y: 165 + viewport.panY
            width: 480 * viewport.userZoom
            height: 270 * viewport.userZoom
            color: "#204060"
        }

        CropOverlay {
            id: crop
            anchors.fill: parent
            previewCanvas: canvas
            viewZoom: viewport.userZoom
            viewPanX: viewport.panX
            viewPanY: viewport.panY
            onViewPanRequested: (dx, dy) => {
                viewport.panX += dx
                viewport.panY += dy
            }
            onViewZoomRequested: (x, y, factor) => viewport.zoomAt(x, y, factor)
            onViewResetRequested: viewport.resetView()
            visible: EditorState.canvasCropMode
            enabled: visible
        }
    }

    function grip(index) {
        const found = findChild(crop, "cropGrip" + index)
        verify(found, "grip " + index)
        return found
    }

    function dragGrip(index, dx, dy) {
        const g = grip(index)
        const cx = g.x + g.width / 2
        const cy = g.y + g.height / 2
        mousePress(crop, cx, cy)
        for (let step = 1; step <= 8; ++step)
            mouseMove(crop, cx + dx * step / 8, cy + dy * step / 8)
        mouseRelease(crop, cx + dx, cy + dy)
    }

    function init() {
        EditorState._calls = []
        EditorState.canvasCropMode = false
        viewport.resetView()
        viewport.zooms = []
        viewport.resets = 0
        beneath.wheels = 0
        EditorState.canvasCropMode = true
        compare(crop.visible, true)
    }

    function cleanup() {
        EditorState.canvasCropMode = false
    }

    function test_opensOnTheWholeCanvas() {
        compare([crop.cropX, crop.cropY, crop.cropW, crop.cropH], [0, 0, 1920, 1080])
        compare([crop.frameX, crop.frameY, crop.frameW, crop.frameH], [210, 165, 480, 270])
        compare(findChild(crop, "sizeText").text, "1920\u00D71080   100%")
        compare(findChild(crop, "fitViewButton").enabled, false)
        compare(findChild(crop, "resetCropButton").enabled, false)
        compare(findChild(crop, "applyCropButton").enabled, true)
        verify(viewport.resets >= 1)
        waitForRendering(crop)
        grabImage(testCase).save(TestEnvironment.artifactPath("crop-overlay-mock-open.png"))
    }

    function test_gripsStopAtSixteenPixels_data() {
        // Grip, drag (screen px; 4 project px each), then the fixed edge must not move.
        return [
            { tag: "left past right", index: 0, dx: 600, dy: 0, x: 1904, y: 0, w: 16, h: 1080 },
            { tag: "right past left", index: 1, dx: -600, dy: 0, x: 0, y: 0, w: 16, h: 1080 },
            { tag: "top past bottom", index: 2, dx: 0, dy: 420, x: 0, y: 1064, w: 1920, h: 16 },
            { tag: "bottom past top", index: 3, dx: 0, dy: -420, x: 0, y: 0, w: 1920, h: 16 }
        ]
    }

    function test_gripsStopAtSixteenPixels(data) {
        dragGrip(data.index, data.dx, data.dy)
        compare([crop.cropX, crop.cropY, crop.cropW, crop.cropH], [data.x, data.y, data.w, data.h])
        compare(crop.didResize, true)
        compare(crop.changed, true)
    }

    function test_outwardCornerGrowsAndApplyCommits() {
        // Top-left corner 20 x 10 screen pixels outward: 80 x 40 project pixels.
        dragGrip(4, -20, -10)
        compare([crop.cropX, crop.cropY, crop.cropW, crop.cropH], [-80, -40, 2000, 1120])
        compare(findChild(crop, "sizeText").text, "2000\u00D71120   100%")
        compare(findChild(crop, "resetCropButton").enabled, true)
        mouseClick(findChild(crop, "applyCropButton"))
        compare(EditorState._callsNamed("applyCanvasCrop").map(c => c.args), [[-80, -40, 2000, 1120]])
        compare(EditorState.canvasCropMode, false)
        compare(crop.visible, false)
    }

    function test_changedRoundsTheFrame_data() {
        return [
            { tag: "origin under half a pixel", x: 0.4, y: -0.5, w: 1920.4, h: 1079.6, changed: false },
            { tag: "origin 0.6 pixels", x: 0.6, y: 0, w: 1920, h: 1080, changed: true },
            { tag: "width 1919.5 reads 1920", x: 0, y: 0, w: 1919.5, h: 1080, changed: false },
            { tag: "width 1919.4", x: 0, y: 0, w: 1919.4, h: 1080, changed: true }
        ]
    }

    function test_changedRoundsTheFrame(data) {
        crop.cropX = data.x
        crop.cropY = data.y
        crop.cropW = data.w
        crop.cropH = data.h
        compare(crop.changed, data.changed)
        compare(findChild(crop, "resetCropButton").enabled, data.changed)
        crop.apply()
        const calls = EditorState._callsNamed("applyCanvasCrop").map(c => c.args)
        compare(calls, data.changed ? [[data.x, data.y, data.w, data.h]] : [])
        compare(EditorState.canvasCropMode, false)
    }

    function test_wheelZoomsOnlyWithControl() {
        const g = grip(5)
        const gx = g.x + g.width / 2
        const gy = g.y + g.height / 2
        // Without Ctrl, over the frame and over a grip, the wheel goes on; so does a horizontal delta.
        mouseWheel(crop, 400, 300, 0, 120)
        mouseWheel(crop, gx, gy, 0, 120)
        mouseWheel(crop, 400, 300, 120, 0, Qt.NoButton, Qt.ControlModifier)
        compare(beneath.wheels, 3)
        compare(viewport.zooms.length, 0)
        compare(crop.didZoom, false)
        // With Ctrl, over a grip too, one step per event about the cursor.
        mouseWheel(crop, gx, gy, 0, 360, Qt.NoButton, Qt.ControlModifier)
        mouseWheel(crop, 400, 300, 0, -120, Qt.NoButton, Qt.ControlModifier)
        compare(beneath.wheels, 3)
        compare(viewport.zooms.length, 2)
        compare(viewport.zooms[0][0], gx)
        compare(viewport.zooms[0][1], gy)
        fuzzyCompare(viewport.zooms[0][2], 1.15, 1e-9)
        fuzzyCompare(viewport.zooms[1][2], 1 / 1.15, 1e-9)
        compare(crop.didZoom, true)
        // At the limit the view stays, and it still counts as zooming.
        viewport.userZoom = 12
        crop.didZoom = false
        mouseWheel(crop, 400, 300, 0, 120, Qt.NoButton, Qt.ControlModifier)
        compare(viewport.userZoom, 12)
        compare(crop.didZoom, true)
    }

    function test_middleDragOnAGripPans() {
        const g = grip(1)
        const gx = g.x + g.width / 2
        const gy = g.y + g.height / 2
        mousePress(crop, gx, gy, Qt.MiddleButton)
        mouseMove(crop, gx + 15, gy + 5, -1, Qt.MiddleButton)
        mouseMove(crop, gx + 30, gy + 10, -1, Qt.MiddleButton)
        mouseRelease(crop, gx + 30, gy + 10, Qt.MiddleButton)
        compare([viewport.panX, viewport.panY], [30, 10])
        compare(crop.didPan, true)
        compare([crop.cropX, crop.cropY, crop.cropW, crop.cropH], [0, 0, 1920, 1080])
        // The frame follows the canvas; Fit view puts the view back and leaves the frame.
        compare([crop.frameX, crop.frameY], [240, 175])
        const fit = findChild(crop, "fitViewButton")
        compare(fit.enabled, true)
        mouseClick(fit)
        compare([viewport.panX, viewport.panY, viewport.userZoom], [0, 0, 1])
        compare(fit.enabled, false)
    }

    function test_readoutStaysInside() {
        const row = findChild(crop, "cropReadout")
        crop.cropY = 2000
        compare(row.y, crop.height - row.height)
        crop.cropX = -3000
        compare(row.x, 0)
        crop.cropX = 5000
        compare(row.x, crop.width - row.width)
    }

    function test_leavingFromOutsideCommitsNothingAndReopensWhole() {
        dragGrip(1, -100, 0)
        verify(crop.changed)
        EditorState.canvasCropMode = false
        EditorState.canvasCropMode = true
        compare(EditorState._callsNamed("applyCanvasCrop").length, 0)
        compare([crop.cropX, crop.cropY, crop.cropW, crop.cropH], [0, 0, 1920, 1080])
    }

    // Runs last: the hint's flags are never cleared.
    function test_z_hintDimsUsedInputsThenFadesForGood() {
        const hint = findChild(crop, "cropHint")
        crop.didResize = false
        crop.didZoom = false
        crop.didPan = false
        crop.hintDismissed = false
        tryCompare(hint, "opacity", 1, 5000)
        dragGrip(1, -10, 0)
        mouseWheel(crop, 400, 300, 0, 120, Qt.NoButton, Qt.ControlModifier)
        compare(findChild(crop, "hintResize").color, Theme.guideMedium)
        compare(findChild(crop, "hintZoom").color, Theme.guideMedium)
        compare(findChild(crop, "hintPan").color, Theme.onMedia)
        // Two of three used: the hint comes back on reopening.
        EditorState.canvasCropMode = false
        EditorState.canvasCropMode = true
        verify(hint.visible)
        compare(crop.hintDismissed, false)
        mousePress(crop, 100, 100, Qt.MiddleButton)
        mouseMove(crop, 120, 100, -1, Qt.MiddleButton)
        mouseRelease(crop, 120, 100, Qt.MiddleButton)
        compare(crop.hintDismissed, true)
        tryCompare(hint, "visible", false, 5000)
        EditorState.canvasCropMode = false
        EditorState.canvasCropMode = true
        compare(hint.visible, false)
    }
}
