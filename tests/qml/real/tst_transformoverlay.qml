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

        // A drag that ends where it began is still one undo step.
        const back = overlay.overlayClips.find(e => e.track === track && e.clip === clip)
        const bx = (back.x + back.width / 2) * sx
        mousePress(overlay, bx, cy)
        for (let step = 1; step <= 5; ++step)
            mouseMove(overlay, bx + step * 6, cy)
        for (let step = 4; step >= 0; --step)
            mouseMove(overlay, bx + step * 6, cy)
        mouseRelease(overlay, bx, cy)
        tryVerify(() => !overlay.interacting, 5000)
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(RealMode.undoText(), "Edit clip")
    }
}
