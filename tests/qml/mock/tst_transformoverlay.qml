import QtQuick
import QtTest
import Ornik
import OrnikTest

// The transform overlay on the mock controller: boxes from the clip list, stacking, taps, the move
// drag, grips, the knob, arrow-key nudges and the vector text of plain text styles.
TestCase {
    id: testCase
    name: "TransformOverlay"
    when: windowShown
    visible: true
    width: 1000
    height: 600

    Component {
        id: overlayComponent
        TransformOverlay {
            // 960 x 540 for a 1920 x 1080 canvas: half a screen pixel per canvas pixel.
            x: 20
            y: 30
            width: 960
            height: 540
        }
    }

    function entry(track, clip, kind, x, y, w, h, extra) {
        return Object.assign({ track: track, clip: clip, kind: kind, name: "c", pixelSize: 64, x: x, y: y,
                               width: w, height: h, rotation: 0, canvasWidth: 1920, canvasHeight: 1080 },
                             extra || {})
    }

    function init() {
        EditorState._calls = []
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._tracks = []
        EditorState._previewClips = []
        EditorState.playing = false
    }

    function makeOverlay(clips, tracks) {
        EditorState._tracks = tracks || []
        EditorState._previewClips = clips
        const overlay = createTemporaryObject(overlayComponent, testCase)
        verify(overlay)
        return overlay
    }

    function handles(overlay) {
        const list = []
        for (let i = 0; i < overlay.children.length; ++i)
            if (overlay.children[i].modelData !== undefined)
                list.push(overlay.children[i])
        return list
    }

    function test_boxesFollowEntries() {
        const overlay = makeOverlay([entry(0, 0, "video", 0, 0, 1920, 1080), entry(1, 2, "image", 100, 50, 20, 10)])
        const boxes = handles(overlay)
        compare(boxes.length, 2)
        compare([boxes[0].x, boxes[0].y, boxes[0].width, boxes[0].height], [0, 0, 960, 540])
        // 10 x 5 screen pixels: a 24 x 24 box from the clip's top-left corner.
        compare([boxes[1].x, boxes[1].y, boxes[1].width, boxes[1].height], [50, 25, 24, 24])
        compare(boxes[0].z > boxes[1].z, true)

        EditorState._previewClips = []
        EditorState.tracksChanged()
        compare(handles(overlay).length, 0)
    }

    function test_tapSelectsTopTrack() {
        const overlay = makeOverlay([entry(0, 1, "video", 0, 0, 800, 800), entry(2, 0, "image", 0, 0, 800, 800)])
        mouseClick(overlay, 100, 100)
        const selects = EditorState._callsNamed("selectClip")
        compare(selects.length, 1)
        compare(selects[0].args, [0, 1])
    }

    function test_noRebuildWhilePlaying() {
        const overlay = makeOverlay([entry(0, 0, "video", 0, 0, 100, 100)])
        EditorState.playing = true
        EditorState._previewClips = []
        EditorState.tracksChanged()
        EditorState.playheadSeconds = 3
        compare(overlay.overlayClips.length, 1)
        EditorState.playing = false
        compare(overlay.overlayClips.length, 0)
        EditorState.playheadSeconds = 0
    }

    function test_moveDragIsOneGesture() {
        const overlay = makeOverlay([entry(0, 0, "video", 100, 100, 400, 400)])
        const box = handles(overlay)[0]
        // Pointer positions in the overlay: the box itself moves along.
        mousePress(overlay, 100, 100)
        for (let step = 1; step <= 10; ++step)
            mouseMove(overlay, 100 + step * 4, 100 + step * 2)
        verify(overlay.interacting)
        mouseRelease(overlay, 140, 120)
        tryVerify(() => !overlay.interacting, 5000)
        compare(EditorState._callsNamed("beginPreviewDrag").length, 1)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
        const moves = EditorState._callsNamed("previewSetClipPosition")
        verify(moves.length > 0)
        const last = moves[moves.length - 1].args
        compare(last[0], 0)
        compare(last[1], 0)
        // Screen pixels are two canvas pixels each; the threshold may eat the first few.
        verify(last[2] > 130 && last[2] <= 180, "x " + last[2])
        verify(last[3] > 115 && last[3] <= 140, "y " + last[3])
        compare(EditorState.selectedTrack, 0)
    }

    function test_cornerResize_data() {
        return [
            { tag: "top-left", index: 0, to: [150, 80], want: [150, 80, 350, 170], pixel: 54 },
            { tag: "top-left past the opposite corner", index: 0, to: [600, 300], want: [499, 249, 1, 1], pixel: 0 },
            { tag: "bottom-right half height", index: 3, to: [500, 150], want: [100, 50, 400, 100], pixel: 32 },
            { tag: "top-right", index: 1, to: [300, 0], want: [100, 0, 200, 250], pixel: 80 },
        ]
    }

    function test_cornerResize(data) {
        const overlay = makeOverlay([entry(0, 0, "text", 100, 50, 400, 200)])
        EditorState.selectClip(0, 0)
        const box = handles(overlay)[0]
        const grip = findChild(box, "cornerGrip" + data.index)
        verify(grip)
        // Drag the grip's centre to the canvas point (overlay = canvas / 2).
        const from = grip.mapToItem(overlay, 6, 6)
        const target = Qt.point(data.to[0] / 2, data.to[1] / 2)
        mousePress(overlay, from.x, from.y)
        for (let step = 1; step <= 8; ++step)
            mouseMove(overlay, from.x + (target.x - from.x) * step / 8, from.y + (target.y - from.y) * step / 8)
        mouseRelease(overlay, target.x, target.y)
        const calls = EditorState._callsNamed("previewSetTextRect")
        verify(calls.length > 0)
        const args = calls[calls.length - 1].args
        for (let i = 0; i < 4; ++i)
            fuzzyCompare(args[2 + i], data.want[i], 0.01)
        if (data.pixel > 0)
            compare(args[6], data.pixel)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
    }

    function test_knobAngle_data() {
        return [
            { tag: "below", dx: 0, dy: 1, want: 180 },
            { tag: "left", dx: -1, dy: 0, want: 270 },
            { tag: "above-left", dx: -1, dy: -1, want: -45 },
        ]
    }

    function test_knobAngle(data) {
        const overlay = makeOverlay([entry(0, 0, "video", 600, 300, 400, 400)])
        EditorState.selectClip(0, 0)
        const box = handles(overlay)[0]
        const knob = findChild(box, "rotationKnob")
        verify(knob.visible)
        const from = knob.mapToItem(overlay, 7, 7)
        const target = Qt.point(box.centerX + data.dx * 150, box.centerY + data.dy * 150)
        mousePress(overlay, from.x, from.y)
        for (let step = 1; step <= 8; ++step)
            mouseMove(overlay, from.x + (target.x - from.x) * step / 8, from.y + (target.y - from.y) * step / 8)
        mouseRelease(overlay, target.x, target.y)
        const calls = EditorState._callsNamed("previewSetClipRotation")
        verify(calls.length > 0)
        fuzzyCompare(calls[calls.length - 1].args[2], data.want, 0.5)
    }

    function test_arrowNudge() {
        const overlay = makeOverlay([entry(0, 0, "video", 100, 50, 400, 200)])
        keyClick(Qt.Key_Right)
        compare(EditorState._callsNamed("previewSetClipPosition").length, 0, "nothing selected")
        EditorState.selectClip(0, 0)
        tryVerify(() => handles(overlay)[0].activeFocus, 5000)
        keyClick(Qt.Key_Right, Qt.ShiftModifier)
        keyClick(Qt.Key_Up)
        const moves = EditorState._callsNamed("previewSetClipPosition")
        compare(moves.length, 2)
        compare(moves[0].args, [0, 0, 110, 50])
        compare(moves[1].args, [0, 0, 100, 49])
        compare(EditorState._callsNamed("commitPreviewDrag").length, 2)

        overlay.editingKey = "0:0"
        keyClick(Qt.Key_Left)
        compare(EditorState._callsNamed("previewSetClipPosition").length, 2, "no nudge while editing")
    }

    function test_vectorText_data() {
        return [
            { tag: "no style", style: {}, shown: true },
            { tag: "plain", style: { pixelSize: 100, color: "#ff0000", align: "left", accent: { rule: "none" } }, shown: true },
            { tag: "underline", style: { pixelSize: 100, underlineEnabled: true }, shown: false },
            { tag: "word highlight", style: { pixelSize: 100, wordHighlight: { enabled: true } }, shown: false },
            { tag: "accent", style: { pixelSize: 100, accent: { rule: "longest" } }, shown: false },
            { tag: "outline", style: { pixelSize: 100, outlineWidth: 2 }, shown: false },
            { tag: "no outline width", style: { pixelSize: 100, outlineWidth: 0 }, shown: true },
            { tag: "shadow", style: { pixelSize: 100, shadowEnabled: true }, shown: false },
            { tag: "glow", style: { pixelSize: 100, glowEnabled: true }, shown: false },
        ]
    }

    // A title the vector text cannot show stays in the composed frame, its box too: the overlay then
    // draws no box background over it.
    function test_vectorText(data) {
        const hasStyle = Object.keys(data.style).length > 0
        const style = hasStyle ? Object.assign({ boxEnabled: true, boxColor: "#202020" }, data.style) : data.style
        const tracks = [{ type: "video", clips: [{ kind: "text", textContent: "Title", textStyle: style }] }]
        const overlay = makeOverlay([entry(0, 0, "text", 0, 0, 1920, 1080)], tracks)
        const text = findChild(handles(overlay)[0], "vectorText")
        const box = findChild(handles(overlay)[0], "textBoxBackground")
        compare(text.visible, false, "not selected")
        compare(box.visible, false, "not selected")
        EditorState.selectClip(0, 0)
        compare(text.visible, data.shown)
        compare(box.visible, data.shown && hasStyle)
        compare(text.text, "Title")
        if (data.tag === "plain") {
            compare(text.font.pixelSize, 50)
            compare(text.color, "#ff0000")
            compare(text.horizontalAlignment, Text.AlignLeft)
        } else if (data.tag === "no style") {
            compare(text.font.pixelSize, 16)
            compare(text.horizontalAlignment, Text.AlignHCenter)
        }
    }
}
