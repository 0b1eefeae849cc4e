import QtQuick
import QtTest
import Ornik
import OrnikTest

// Keyframe rows on the real controller: one video clip of a generated file, automatic keyframing off.
// A slider drag is one undo step; a drag the controller refuses writes nothing and the handle returns;
// a row destroyed mid-drag still closes it. Finally rows of every look are grabbed for a picture.
TestCase {
    id: testCase
    name: "PropertyKeyframeRowReal"
    when: windowShown
    visible: true
    width: 360
    height: 420

    // The host's part: re-read the clip's key points of `propKey` on every clip-data change.
    function pointsOf(propKey) {
        const keyframes = EditorState.selectedClipData.keyframes
        return keyframes && keyframes[propKey] ? keyframes[propKey].points : []
    }

    Component {
        id: rowComponent
        PropertyKeyframeRow {
            width: 320
            useSlider: true
            percent: true
            propDef: ({ key: "opacity", label: "Opacity", def: 1, decimals: 2 })
            keyframeList: testCase.pointsOf("opacity")
        }
    }

    SignalSpy {
        id: blockedSpy
        target: EditorState
        signalName: "transformBlocked"
    }

    function part(row, name) {
        const item = findChild(row, name)
        verify(item, name)
        return item
    }

    function dragSlider(row, fractions) {
        const slider = part(row, "valueSlider")
        const y = slider.height / 2
        mousePress(slider, slider.width * fractions[0], y)
        for (let i = 1; i < fractions.length; ++i)
            mouseMove(slider, slider.width * fractions[i], y)
        mouseRelease(slider, slider.width * fractions[fractions.length - 1], y)
    }

    // Undo and redo may change the selection; every test works on the one clip.
    function init() {
        if (EditorState.tracks.length > 0)
            EditorState.selectClip(0, 0)
    }

    function test_1_setUp() {
        const url = RealMode.makeMedia("qml-keyframe-row-clip.mp4",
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
        compare(pointsOf("opacity").length, 0)
    }

    function test_2_dragIsOneUndoStep() {
        EditorState.playheadSeconds = 1.0
        const row = createTemporaryObject(rowComponent, testCase, { x: 10, y: 10 })
        const diamond = part(row, "keyframeDiamond")
        compare(row.animated, false)
        compare(part(row, "valueSlider").value, 1)

        dragSlider(row, [0.9, 0.7, 0.5, 0.4])
        const points = pointsOf("opacity")
        compare(points.length, 1, "one key")
        fuzzyCompare(points[0].seconds, 0, 1e-6)
        compare(row.animated, true)
        compare(diamond.live, true)
        const slider = part(row, "valueSlider")
        fuzzyCompare(slider.value, points[0].value, 1e-9)
        fuzzyCompare(row.currentValue, points[0].value, 1e-9)
        verify(points[0].value < 0.6)

        EditorState.undo()
        compare(pointsOf("opacity").length, 0, "one undo removes the whole drag")
        compare(EditorState.tracks[0].clips.length, 1, "and nothing before it")
        compare(slider.value, 1)
    }

    function test_3_refusedDragWritesNothing() {
        EditorState.setClipKeyframe(0, 0, "opacity", 0.0, 0.2)
        EditorState.setClipKeyframe(0, 0, "opacity", 1.8, 0.8)
        EditorState.playheadSeconds = 1.0
        const row = createTemporaryObject(rowComponent, testCase, { x: 10, y: 10 })
        const stored = EditorState.propertyValueAt(0, 0, "opacity", 1.0, 1)
        fuzzyCompare(row.currentValue, stored, 1e-9)
        const before = JSON.stringify(pointsOf("opacity"))
        blockedSpy.clear()

        dragSlider(row, [0.5, 0.9, 0.95])
        verify(blockedSpy.count > 0)
        compare(blockedSpy.signalArguments[0][0], "Turn on Auto keyframes to edit this")
        compare(JSON.stringify(pointsOf("opacity")), before)
        fuzzyCompare(part(row, "valueSlider").value, stored, 1e-9)
        // The refused drag leaves no step: two undos take the two keys.
        for (let i = 0; i < 2; ++i)
            EditorState.undo()
        compare(pointsOf("opacity").length, 0)
    }

    // A row destroyed while its slider is pressed commits the drag: its live change is one undo step.
    function test_4_destroyedMidDrag() {
        EditorState.playheadSeconds = 1.0
        const row = rowComponent.createObject(testCase, { x: 10, y: 10 })
        const slider = part(row, "valueSlider")
        mousePress(slider, slider.width * 0.9, slider.height / 2)
        mouseMove(slider, slider.width * 0.3, slider.height / 2)
        compare(pointsOf("opacity").length, 1, "the live write")
        row.destroy()
        wait(0)
        mouseRelease(testCase, 200, 200)
        compare(pointsOf("opacity").length, 1)
        EditorState.undo()
        compare(pointsOf("opacity").length, 0, "the drag was one undo step")
        compare(EditorState.tracks[0].clips.length, 1)
        // A fresh drag now takes its own snapshot.
        EditorState.redo()
        compare(pointsOf("opacity").length, 1)
        EditorState.undo()
    }

    Component {
        id: gallery
        Rectangle {
            width: testCase.width
            height: testCase.height
            color: Theme.panelBackground
            Column {
                x: 12
                y: 12
                spacing: 14
                PropertyKeyframeRow {
                    width: 320; useSlider: true; sliderFrom: 0; sliderTo: 2; percent: true
                    objectName: "row_volume"
                    propDef: ({ key: "volume", label: "Volume", def: 1 })
                    keyframeList: testCase.pointsOf("volume")
                }
                PropertyKeyframeRow {
                    width: 320; useSlider: true; sliderFrom: -180; sliderTo: 180; unit: "°"
                    objectName: "row_rotation"
                    propDef: ({ key: "rotation", label: "Rotation", def: 0, decimals: 1 })
                    keyframeList: testCase.pointsOf("rotation")
                }
                PropertyKeyframeRow {
                    width: 320; useSlider: true; percent: true
                    objectName: "row_opacity"
                    propDef: ({ key: "opacity", label: "Opacity", def: 1 })
                    keyframeList: testCase.pointsOf("opacity")
                }
                PropertyKeyframeRow {
                    width: 320; useSlider: true; sliderFrom: 0; sliderTo: 3840; unit: "px"
                    objectName: "row_width"
                    propDef: ({ key: "width", label: "Width", def: 1920 })
                    keyframeList: testCase.pointsOf("width")
                }
                PropertyKeyframeRow {
                    width: 320; unit: "px"
                    objectName: "row_y"
                    propDef: ({ key: "y", label: "Position Y", def: 0 })
                    keyframeList: testCase.pointsOf("y")
                }
            }
        }
    }

    // No keys (volume), parked keys (rotation), and animating keys lit Straight (opacity), Ease (width)
    // and Jump (y, in the number field).
    function test_5_screenshot() {
        EditorState.playheadSeconds = 1.0
        EditorState.setClipKeyframe(0, 0, "rotation", 1.0, 15)
        EditorState.setClipKeyframe(0, 0, "rotation", 1.5, 45)
        EditorState.toggleClipPropertyKeyframesEnabled(0, 0, "rotation")
        compare(EditorState.clipPropertyKeyframesEnabled(0, 0, "rotation"), false)
        const modes = { opacity: "linear", width: "ease", y: "hold" }
        const values = { opacity: 0.6, width: 1280, y: 120 }
        for (const prop in modes) {
            EditorState.setClipKeyframe(0, 0, prop, 0.2, values[prop] / 2)
            EditorState.setClipKeyframe(0, 0, prop, 1.0, values[prop])
            EditorState.setClipKeyframe(0, 0, prop, 1.8, values[prop] / 3)
            EditorState.setKeyframeInterpolation(0, 0, prop, modes[prop])
        }
        const view = createTemporaryObject(gallery, testCase)
        const rows = ["volume", "rotation", "opacity", "width", "y"].map(k => part(view, "row_" + k))
        compare(rows[0].animated, false)
        compare(rows[1].animated, true)
        compare(rows[1].keyframesEnabled, false)
        compare(part(rows[1], "keyframeDiamond").live, false)
        fuzzyCompare(rows[1].currentValue, 15, 1e-9)
        const lit = [["opacity", 2, "linear"], ["width", 3, "ease"], ["y", 4, "hold"]]
        for (const entry of lit) {
            const row = rows[entry[1]]
            verify(row.activeKey !== null, entry[0])
            compare(row.interpolationMode, entry[2], entry[0])
            verify(part(row, "chip_" + entry[2]).selected, entry[0])
            compare(part(row, "keyframeDiamond").live, true)
        }
        fuzzyCompare(rows[2].currentValue, 0.6, 1e-9)
        compare(part(rows[4], "valueField").text, "120")
        // The pointer off the sliders, so no value tool tip covers the picture.
        mouseMove(view, view.width - 2, view.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(view)
        grabImage(view).save(TestEnvironment.artifactPath("keyframe-rows-real.png"))
    }
}
