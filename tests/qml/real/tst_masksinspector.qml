import QtQuick
import QtTest
import Ornik
import OrnikTest

// The masks tab of the properties panel on the real controller, beside the preview (GL path), on a
// generated red video: a rectangle chosen in the box masks the picture's border away, a width drag is
// one undo step that widens the visible part, invert shows the border instead, "Remove cutout" shows the
// whole picture again, and undo walks the steps back. The AI entry offers the engine install (no engine
// here).
TestCase {
    id: testCase
    name: "MasksInspectorReal"
    when: windowShown
    visible: true
    width: 1220
    height: 720

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    PropertiesPanel {
        id: panel
        width: 400
        height: testCase.height
    }

    PreviewPanel {
        id: preview
        x: 410
        width: 800
        height: 476
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "masksInspector")
    }

    function clip() {
        return EditorState.selectedClipData
    }

    function selectVideo() {
        const track = EditorState.tracks.findIndex(t => t.type === "video" && t.clips.length > 0)
        verify(track >= 0)
        EditorState.selectClip(track, 0)
        compare(clip().kind, "video")
    }

    // The preview's pixel at the fractions (fx, fy) of the canvas.
    function canvasPixel(fx, fy) {
        const canvas = part(preview, "canvasRect")
        const point = canvas.mapToItem(testCase, canvas.width * fx, canvas.height * fy)
        return grabImage(testCase).pixel(Math.round(point.x), Math.round(point.y))
    }

    function isRed(colour) {
        return colour.r > 0.8 && colour.g < 0.2 && colour.b < 0.2
    }

    function waitForPicture(centreRed, borderRed, message) {
        tryVerify(() => isRed(canvasPixel(0.5, 0.5)) === centreRed && isRed(canvasPixel(0.1, 0.5)) === borderRed,
                  20000, message)
    }

    function pick(box, row) {
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const item = box.popup.contentItem.itemAtIndex(row)
        verify(item, "row " + row)
        mouseClick(item)
        tryCompare(box.popup, "visible", false)
    }

    function shot(name) {
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath(name))
    }

    function test_1_setUp() {
        TestEnvironment.holdWindowActive(testCase)
        const video = RealMode.makeMedia("qml-mask-red.mp4",
                                         ["-f", "lavfi", "-i", "color=c=red:size=320x180:rate=25:duration=3", "-pix_fmt", "yuv420p"])
        verify(video.toString() !== "")
        AssetLibrary.importUrls([video])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.addClipFromAssetOnNewTrack(0, 0)
        EditorState.playheadSeconds = 1
        selectVideo()
        compare(clip().mask.shape, "none")
        mouseClick(part(panel, "tab_masks"))
        compare(panel.currentTabId, "masks")
        verify(inspector().visible)
        compare(part(inspector(), "maskShapeBox").displayText, "None")
        compare(part(inspector(), "maskRow_w").visible, false)
        // No AI engine on this machine's test run: the section offers to install one.
        compare(part(inspector(), "cutOutButton").visible, false)
        compare(part(inspector(), "installCutoutButton").text, "Install AI engine first")
        waitForPicture(true, true, "the whole red picture shows")
    }

    function test_2_rectangle() {
        selectVideo()
        const undoBefore = RealMode.undoCount()
        pick(part(inspector(), "maskShapeBox"), 1)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Mask changed")
        const mask = clip().mask
        compare([mask.shape, mask.x, mask.y, mask.w, mask.h, mask.invert], ["rectangle", 0.5, 0.5, 0.6, 0.6, false])
        compare(part(inspector(), "maskShapeBox").displayText, "Rectangle")
        verify(part(inspector(), "removeCutoutButton").visible)
        verify(part(inspector(), "maskRow_rotation").visible)
        waitForPicture(true, false, "the border outside the rectangle is hidden")
        shot("masks-inspector-real-rectangle.png")
    }

    // One drag of the width slider towards its end is one step; the border near the edge shows again.
    function test_3_widthDrag() {
        selectVideo()
        const undoBefore = RealMode.undoCount()
        const slider = part(part(inspector(), "maskRow_w"), "slider")
        fuzzyCompare(slider.value, 0.6, 1e-9)
        const y = slider.height / 2
        const handleX = slider.leftPadding + slider.visualPosition * slider.availableWidth
        mousePress(slider, handleX, y)
        for (let step = 1; step <= 5; ++step)
            mouseMove(slider, handleX + (slider.width - handleX) * step / 5, y)
        mouseRelease(slider, slider.width - 1, y)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Mask changed")
        verify(clip().mask.w > 0.9, "the stored width " + clip().mask.w)
        compare(clip().mask.shape, "rectangle")
        fuzzyCompare(slider.value, clip().mask.w, 1e-9)
        waitForPicture(true, true, "the wider rectangle reaches the border probe")
    }

    function test_4_invertAndRemove() {
        selectVideo()
        const undoBefore = RealMode.undoCount()
        const wide = clip().mask.w
        mouseClick(part(inspector(), "invertSwitch"))
        compare(RealMode.undoCount(), undoBefore + 1)
        compare([clip().mask.invert, clip().mask.w], [true, wide])
        waitForPicture(false, false, "inverted: the inside is hidden")
        shot("masks-inspector-real-inverted.png")

        mouseClick(part(inspector(), "removeCutoutButton"))
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(clip().mask.shape, "none")
        compare(part(inspector(), "removeCutoutButton").visible, false)
        compare(part(inspector(), "invertRow").visible, false)
        waitForPicture(true, true, "without a mask the whole picture shows")
    }

    function test_5_undo() {
        selectVideo()
        EditorState.undo()
        compare([clip().mask.shape, clip().mask.invert], ["rectangle", true])
        EditorState.undo()
        EditorState.undo()
        compare([clip().mask.shape, clip().mask.w, clip().mask.invert], ["rectangle", 0.6, false])
        selectVideo()
        compare(part(part(inspector(), "maskRow_w"), "slider").value, 0.6)
        waitForPicture(true, false, "the first rectangle again")
        EditorState.undo()
        compare(clip().mask.shape, "none")
        compare(part(inspector(), "maskShapeBox").displayText, "None")
    }

    function test_6_audioClip() {
        const tone = RealMode.makeMedia("qml-mask-tone.wav",
                                        ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:a", "pcm_s16le"])
        AssetLibrary.importUrls([tone])
        tryCompare(AssetLibrary, "count", 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(1).durationSeconds > 0, 20000, "the tone is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(1)
        const track = EditorState.tracks.findIndex(t => t.type === "audio" && t.clips.length > 0)
        verify(track >= 0)
        EditorState.selectClip(track, 0)
        compare(clip().kind, "audio")
        mouseClick(part(panel, "tab_masks"))
        compare(part(inspector(), "notAvailablePlaceholder").visible, true)
        compare(part(inspector(), "maskShapeBox").visible, false)
        compare(part(inspector(), "segmentSection").visible, false)
    }
}
