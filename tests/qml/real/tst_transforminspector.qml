import QtQuick
import QtTest
import Ornik
import OrnikTest

// The position tab of the properties panel on the real controller: one video clip of a generated file
// with keys on every transform property and a horizontal flip. The reset puts the clip back to filling
// the canvas in one undo step; a quarter turn replaces keyed rotation with one static key; the lit chip
// follows the rotation at the playhead.
TestCase {
    id: testCase
    name: "TransformInspectorReal"
    when: windowShown
    visible: true
    width: 400
    height: 1000

    PropertiesPanel {
        id: panel
        anchors.fill: parent
    }

    readonly property var transformKeys: ["x", "y", "width", "height", "opacity", "rotation"]

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "transformInspector")
    }

    function readout(key) {
        return part(part(inspector(), "row_" + key), "valueReadout").text
    }

    function pointsOf(key) {
        const keyframes = EditorState.selectedClipData.keyframes
        return keyframes && keyframes[key] && keyframes[key].points ? keyframes[key].points : []
    }

    function litTurns() {
        return [0, 90, 180, -90].filter(angle => part(inspector(), "turn_" + angle).selected)
    }

    // Undo may move the selection; every test works on the one clip.
    function init() {
        if (EditorState.tracks.length > 0)
            EditorState.selectClip(0, 0)
    }

    function test_1_setUp() {
        TestEnvironment.holdWindowActive(testCase)
        const url = RealMode.makeMedia("qml-transform-clip.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.autoKeyEnabled = false
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        compare(EditorState.tracks.length, 1)
        compare(EditorState.tracks[0].clips.length, 1)
        EditorState.selectClip(0, 0)
        compare(EditorState.selectedClipData.kind, "video")
        mouseClick(part(panel, "tab_transform"))
        compare(panel.currentTabId, "transform")
        verify(inspector().visible)
        compare(part(inspector(), "transformControls").visible, true)
        compare(part(inspector(), "audioPlaceholder").visible, false)
        compare(inspector().canvasW, Math.max(1, EditorState.projectWidth()))
        compare(inspector().canvasH, Math.max(1, EditorState.projectHeight()))
    }

    function test_2_keyframedClipAndReset() {
        const first = { x: -120, y: 540, width: 960, height: 540, opacity: 0.75, rotation: -45 }
        const second = { x: 200, y: 300, width: 1440, height: 810, opacity: 0.5, rotation: 30 }
        for (const key of transformKeys) {
            EditorState.setClipKeyframe(0, 0, key, 0.0, first[key])
            EditorState.setClipKeyframe(0, 0, key, 1.0, second[key])
        }
        EditorState.setClipFlip(0, 0, true, false)
        EditorState.playheadSeconds = 0
        for (const key of transformKeys)
            compare(pointsOf(key).length, 2, key)
        compare([readout("x"), readout("y"), readout("width"), readout("height"), readout("opacity"), readout("rotation")],
                ["-120px", "540px", "960px", "540px", "75%", "-45.0°"])
        compare(part(inspector(), "flipH").selected, true)
        compare(part(inspector(), "flipV").selected, false)
        compare(litTurns(), [])

        // The pointer off the controls, so no hover or tool tip shows in the picture.
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("transform-inspector-real.png"))

        const undoBefore = RealMode.undoCount()
        mouseClick(part(inspector(), "resetButton"))
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Reset transform")
        const canvasW = Math.max(1, EditorState.projectWidth())
        const canvasH = Math.max(1, EditorState.projectHeight())
        for (const seconds of [0, 0.5, 1.5]) {
            EditorState.playheadSeconds = seconds
            compare([readout("x"), readout("y"), readout("width"), readout("height"), readout("opacity"), readout("rotation")],
                    ["0px", "0px", canvasW + "px", canvasH + "px", "100%", "0.0°"], "at " + seconds + " s")
            compare(litTurns(), [0])
        }
        compare(part(inspector(), "flipH").selected, false)
        compare(part(inspector(), "flipV").selected, false)
        for (const key of transformKeys) {
            compare(pointsOf(key).length, key === "opacity" || key === "rotation" ? 0 : 1, key)
            compare(EditorState.clipPropertyKeyframesEnabled(0, 0, key), true, key)
        }

        EditorState.undo()
        EditorState.playheadSeconds = 0
        compare(readout("x"), "-120px")
        compare(part(inspector(), "flipH").selected, true)
        EditorState.redo()
        compare(readout("x"), "0px")
    }

    function test_3_quarterTurnOnKeyedRotation() {
        EditorState.setClipKeyframe(0, 0, "rotation", 0.0, 0)
        EditorState.setClipKeyframe(0, 0, "rotation", 1.0, 90)
        compare(pointsOf("rotation").length, 2)
        // Only the playhead moves: the lit chip follows the keyed rotation.
        const lit = [[0, [0]], [0.5, []], [1.0, [90]], [0.25, []], [0, [0]]]
        for (const step of lit) {
            EditorState.playheadSeconds = step[0]
            compare(litTurns(), step[1], "at " + step[0] + " s")
        }

        const undoBefore = RealMode.undoCount()
        mouseClick(part(inspector(), "turn_180"))
        compare(RealMode.undoText(), "Rotation snapped")
        compare(pointsOf("rotation").length, 1)
        fuzzyCompare(pointsOf("rotation")[0].value, 180, 1e-9)
        fuzzyCompare(pointsOf("rotation")[0].seconds, 0, 1e-6)
        for (const seconds of [0, 1.0, 1.5]) {
            EditorState.playheadSeconds = seconds
            compare(litTurns(), [180], "at " + seconds + " s")
            compare(readout("rotation"), "180.0°")
        }
        // The lit chip stores the same angle again, as its own undo step.
        mouseClick(part(inspector(), "turn_180"))
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(pointsOf("rotation").length, 1)
        mouseClick(part(inspector(), "turn_-90"))
        compare(litTurns(), [-90])
        compare(readout("rotation"), "-90.0°")

        EditorState.undo()
        EditorState.undo()
        EditorState.undo()
        compare(pointsOf("rotation").length, 2, "undo brings the keys back")
    }

    function test_4_autoKeyframesChip() {
        const chip = part(inspector(), "autoKeyChip")
        compare(chip.selected, EditorState.autoKeyEnabled)
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, true)
        compare(chip.selected, true)
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, false)
        compare(chip.selected, false)
    }
}
