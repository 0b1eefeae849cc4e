import QtQuick
import QtTest
import Ornik
import OrnikTest

// The transform overlay on the real controller: a selected text clip under the paused playhead, which
// the composed frame leaves out, is drawn by the overlay as vector text; a move drag is one undo step.
TestCase {
    id: testCase
    name: "TransformOverlayReal"
    when: windowShown
    visible: true
    width: 816
    height: 476

    Component {
        id: panelComponent
        PreviewPanel {
            width: testCase.width
            height: testCase.height
        }
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // The count of near-white window pixels on a grid over `item`.
    function brightPixels(item) {
        const image = grabImage(testCase)
        let count = 0
        for (let gy = 0; gy < 40; ++gy) {
            for (let gx = 0; gx < 80; ++gx) {
                const p = item.mapToItem(testCase, item.width * (gx + 0.5) / 80, item.height * (gy + 0.5) / 40)
                const c = image.pixel(Math.round(p.x), Math.round(p.y))
                if (c.r > 0.8 && c.g > 0.8 && c.b > 0.8)
                    ++count
            }
        }
        return count
    }

    function test_1_selectedTextShowsAsVectorText() {
        TestEnvironment.holdWindowActive(testCase)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const canvas = part(panel, "canvasRect")
        const overlay = part(panel, "transformOverlay")
        EditorState.addTextClip("HELLO WORLD", 0)
        EditorState.playheadSeconds = 0.5
        const track = EditorState.selectedTrack
        const clip = EditorState.selectedClip
        verify(track >= 0 && clip >= 0)
        EditorState.setTextStyle(track, clip, { pixelSize: 200, color: "#ffffff" })
        tryVerify(() => overlay.overlayClips.length === 1, 10000)
        compare(overlay.overlayClips[0].kind, "text")

        const text = part(overlay, "vectorText")
        tryVerify(() => text.visible, 10000)
        compare(text.text, "HELLO WORLD")
        tryVerify(() => brightPixels(canvas) > 20, 20000, "the canvas shows the clip's text")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("transform-overlay-real-text.png"))
    }

    function test_2_moveDragIsOneUndoStep() {
        TestEnvironment.holdWindowActive(testCase)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const overlay = part(panel, "transformOverlay")
        EditorState.addTextClip("Move me", 0)
        const track = EditorState.selectedTrack
        const clip = EditorState.selectedClip
        EditorState.playheadSeconds = EditorState.clipAt(track, clip).start + 0.5
        tryVerify(() => overlay.overlayClips.some(e => e.track === track && e.clip === clip), 10000)
        const entry = overlay.overlayClips.find(e => e.track === track && e.clip === clip)
        const startX = entry.x
        const sx = overlay.width / entry.canvasWidth
        const undoBefore = RealMode.undoCount()

        // A point inside the clip's box, in overlay coordinates (the box moves along with the drag).
        const cx = (entry.x + entry.width / 2) * sx
        const cy = (entry.y + entry.height / 2) * sx
        mousePress(overlay, cx, cy)
        for (let step = 1; step <= 10; ++step)
            mouseMove(overlay, cx + step * 5, cy)
        mouseRelease(overlay, cx + 50, cy)

        tryVerify(() => !overlay.interacting, 5000)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit clip")
        tryVerify(() => {
            const moved = overlay.overlayClips.find(e => e.track === track && e.clip === clip)
            return moved && moved.x > startX + 10 / sx
        }, 5000, "the clip moved right")

        // A drag that ends where it began changed nothing: no undo step.
        const back = overlay.overlayClips.find(e => e.track === track && e.clip === clip)
        const bx = (back.x + back.width / 2) * sx
        mousePress(overlay, bx, cy)
        for (let step = 1; step <= 5; ++step)
            mouseMove(overlay, bx + step * 6, cy)
        for (let step = 4; step >= 0; --step)
            mouseMove(overlay, bx + step * 6, cy)
        mouseRelease(overlay, bx, cy)
        tryVerify(() => !overlay.interacting, 5000)
        compare(RealMode.undoCount(), undoBefore + 1)
    }

    // A turned clip follows the pointer on the screen: a drag to the right moves it right on the
    // canvas, whatever its rotation.
    function test_2b_turnedClipFollowsThePointer() {
        TestEnvironment.holdWindowActive(testCase)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const overlay = part(panel, "transformOverlay")
        EditorState.addTextClip("Turned", 30)
        const track = EditorState.selectedTrack
        const clip = EditorState.selectedClip
        EditorState.playheadSeconds = EditorState.clipAt(track, clip).start + 0.5
        EditorState.setClipRotationSnap(track, clip, 90)
        const entryOf = () => overlay.overlayClips.find(e => e.track === track && e.clip === clip)
        tryVerify(() => entryOf() && Math.abs(entryOf().rotation - 90) < 0.01, 10000)
        const entry = entryOf()
        const sx = overlay.width / entry.canvasWidth

        const cx = (entry.x + entry.width / 2) * sx
        const cy = (entry.y + entry.height / 2) * sx
        mousePress(overlay, cx, cy)
        for (let step = 1; step <= 10; ++step)
            mouseMove(overlay, cx + step * 6, cy)
        mouseRelease(overlay, cx + 60, cy)
        tryVerify(() => !overlay.interacting, 5000)

        tryVerify(() => Math.abs(entryOf().x - (entry.x + 60 / sx)) < 2 / sx, 5000,
                  "the clip moved right by the pointer's distance")
        verify(Math.abs(entryOf().y - entry.y) < 2 / sx, "the clip kept its height on the canvas")
    }

    // The count of window pixels on a grid over `item` that `test` accepts.
    function countPixels(item, test) {
        const image = grabImage(testCase)
        let count = 0
        for (let gy = 0; gy < 80; ++gy) {
            for (let gx = 0; gx < 160; ++gx) {
                const p = item.mapToItem(testCase, item.width * (gx + 0.5) / 160, item.height * (gy + 0.5) / 80)
                if (test(image.pixel(Math.round(p.x), Math.round(p.y))))
                    ++count
            }
        }
        return count
    }

    // A selected title with an underline (which the vector text cannot draw) stays in the composed
    // picture, box included, and the overlay draws neither text nor box background over it.
    function test_3_styledTitleStaysInThePicture() {
        TestEnvironment.holdWindowActive(testCase)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const canvas = part(panel, "canvasRect")
        const overlay = part(panel, "transformOverlay")
        EditorState.addTextClip("UNDER LINED", 60)
        const track = EditorState.selectedTrack
        const clip = EditorState.selectedClip
        const start = EditorState.clipAt(track, clip).start
        verify(start >= 60)
        EditorState.playheadSeconds = start + 0.5
        EditorState.setTextStyle(track, clip, { pixelSize: 200, color: "#ffffff", underlineEnabled: true,
                                                underlineColor: "#00ff00", underlineWidth: 16,
                                                boxEnabled: true, boxColor: "#203040" })
        tryVerify(() => overlay.overlayClips.length === 1, 10000)
        compare(overlay.overlayClips[0].track, track)
        compare(overlay.overlayClips[0].clip, clip)
        tryVerify(() => EditorState.clipAt(track, clip).textStyle.underlineEnabled === true, 5000)

        const white = c => c.r > 0.8 && c.g > 0.8 && c.b > 0.8
        const green = c => c.g > 0.7 && c.r < 0.3 && c.b < 0.3
        const box = c => Math.abs(c.r - 0x20 / 255) < 0.05 && Math.abs(c.g - 0x30 / 255) < 0.05
                         && Math.abs(c.b - 0x40 / 255) < 0.05
        tryVerify(() => countPixels(canvas, white) > 40 && countPixels(canvas, green) > 10
                        && countPixels(canvas, box) > 40, 20000,
                  "the composed picture shows the title's text, underline and box")
        verify(!part(overlay, "vectorText").visible, "no vector text for an underlined title")
        verify(!part(overlay, "textBoxBackground").visible, "no box background over the composed title")
        verify(part(overlay, "cornerGrip0").visible, "the selected title keeps its grips")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("transform-overlay-real-underlined.png"))

        // Without the underline the overlay draws the title again, over its own box background.
        EditorState.setTextStyle(track, clip, { underlineEnabled: false })
        tryVerify(() => part(overlay, "vectorText").visible, 10000)
        verify(part(overlay, "textBoxBackground").visible)
        tryVerify(() => countPixels(canvas, white) > 40 && countPixels(canvas, green) === 0, 20000,
                  "the vector text shows without an underline")
    }
}

