import QtQuick
import QtTest
import Ornik
import OrnikTest

// The canvas crop overlay in the preview panel on the real controller: an image that is red on its
// left half and blue on its right fills a 1920 x 1080 canvas. Dragging the right edge to the middle
// and applying makes a 960 x 1080 canvas that shows only the red half, in one undo step; dragging the
// top-left corner outward grows the canvas and leaves the picture where it was.
TestCase {
    id: testCase
    name: "CropOverlayReal"
    when: windowShown
    visible: true
    width: 816
    height: 476

    // One panel for the whole file: its state carries from one test to the next, as the project does.
    PreviewPanel {
        id: panel
        width: testCase.width
        height: testCase.height
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function pixelOf(item, x, y) {
        const point = item.mapToItem(testCase, x, y)
        return grabImage(testCase).pixel(Math.round(point.x), Math.round(point.y))
    }

    function isRed(c) { return c.r > 0.85 && c.g < 0.15 && c.b < 0.15 }
    function isBlue(c) { return c.b > 0.85 && c.r < 0.15 && c.g < 0.15 }

    function dragGrip(crop, index, dx, dy) {
        const g = part(crop, "cropGrip" + index)
        const cx = g.x + g.width / 2
        const cy = g.y + g.height / 2
        mousePress(crop, cx, cy)
        for (let step = 1; step <= 10; ++step)
            mouseMove(crop, cx + dx * step / 10, cy + dy * step / 10)
        mouseRelease(crop, cx + dx, cy + dy)
    }


    function initTestCase() {
        const url = RealMode.makeMedia("qml-crop-halves.png",
                                       ["-f", "lavfi", "-i", "color=c=red:s=320x180", "-vf",
                                        "drawbox=x=160:y=0:w=160:h=180:color=blue:t=fill", "-frames:v", "1"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        verify(RealMode.addImageClip(0, 5))
        EditorState.clearSelection()
        compare(EditorState.projectWidth(), 1920)
    }

    // Opens the tool and waits until the canvas has shrunk to its crop-mode size.
    function openTool() {
        const viewport = part(panel, "viewport")
        const canvas = part(panel, "canvasRect")
        EditorState.canvasCropMode = true
        const crop = part(panel, "cropOverlay")
        verify(crop.visible)
        tryVerify(() => Math.abs(canvas.width - viewport.baseWidth * 0.72) < 0.01, 5000)
        return crop
    }

    function test_1_cropToTheLeftHalf() {
        TestEnvironment.holdWindowActive(testCase)
        const canvas = part(panel, "canvasRect")
        tryVerify(() => isBlue(pixelOf(canvas, canvas.width * 0.9, canvas.height / 2)), 20000,
                  "the right half of the picture is blue")
        const crop = openTool()
        compare([crop.cropX, crop.cropY, crop.cropW, crop.cropH], [0, 0, 1920, 1080])
        compare(part(crop, "sizeText").text, "1920\u00D71080   100%")
        compare(part(crop, "resetCropButton").enabled, false)
        compare(part(crop, "fitViewButton").enabled, false)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("crop-overlay-real-open.png"))

        dragGrip(crop, 1, -crop.frameW / 2, 0)
        fuzzyCompare(crop.cropW, 960, 0.01)
        compare(crop.cropX, 0)
        compare(part(crop, "sizeText").text, "960\u00D71080   100%")
        // The right half lies under the dimming now.
        tryVerify(() => {
            const c = pixelOf(canvas, canvas.width * 0.9, canvas.height / 2)
            return c.b > 0.2 && c.b < 0.6
        }, 5000, "the cut-off half is dimmed")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("crop-overlay-real-dragged.png"))

        const undoBefore = RealMode.undoCount()
        mouseClick(part(crop, "applyCropButton"))
        compare(EditorState.canvasCropMode, false)
        compare(EditorState.projectWidth(), 960)
        compare(EditorState.projectHeight(), 1080)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Crop canvas")
        tryVerify(() => isRed(pixelOf(canvas, canvas.width * 0.9, canvas.height / 2))
                        && isRed(pixelOf(canvas, canvas.width * 0.1, canvas.height / 2)), 20000,
                  "the new canvas shows only the red half")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("crop-overlay-real-applied.png"))

        EditorState.undo()
        compare(EditorState.projectWidth(), 1920)
        tryVerify(() => isBlue(pixelOf(canvas, canvas.width * 0.9, canvas.height / 2)), 20000,
                  "undo brings the blue half back")
    }

    function test_2_cancelFromOutsideCommitsNothing() {
        const crop = openTool()
        dragGrip(crop, 0, crop.frameW / 4, 0)
        verify(crop.changed)
        const undoBefore = RealMode.undoCount()
        EditorState.canvasCropMode = false
        compare(RealMode.undoCount(), undoBefore)
        compare(EditorState.projectWidth(), 1920)
        const again = openTool()
        compare([again.cropX, again.cropY, again.cropW, again.cropH], [0, 0, 1920, 1080])
        EditorState.canvasCropMode = false
    }

    function test_3_outwardCornerGrowsTheCanvas() {
        TestEnvironment.holdWindowActive(testCase)
        const canvas = part(panel, "canvasRect")
        const crop = openTool()
        // 240 x 120 project pixels past the top-left corner.
        dragGrip(crop, 4, -240 * crop.pxScale, -120 * crop.pxScale)
        fuzzyCompare(crop.cropX, -240, 0.01)
        fuzzyCompare(crop.cropY, -120, 0.01)
        compare([crop.outW, crop.outH], [2160, 1200])
        mouseClick(part(crop, "applyCropButton"))
        compare([EditorState.projectWidth(), EditorState.projectHeight()], [2160, 1200])
        // The picture keeps its place: the new band at the top left is empty, the picture is below
        // and right of it at its old size.
        const s = canvas.width / 2160
        tryVerify(() => isRed(pixelOf(canvas, (240 + 100) * s, (120 + 540) * s))
                        && isBlue(pixelOf(canvas, (240 + 1800) * s, (120 + 540) * s))
                        && !isRed(pixelOf(canvas, 100 * s, 60 * s)), 20000,
                  "the picture stays where it was relative to the old canvas")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("crop-overlay-real-grown.png"))
    }
}
