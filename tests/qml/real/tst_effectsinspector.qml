import QtQuick
import QtTest
import Ornik
import OrnikTest

// The effects tab of the properties panel on the real controller, beside the real preview (GL path), on
// a generated red video clip and the test GPU effect "tint" (its "amount" mixes the frame towards
// blue). The empty state's button asks for the effects library; the effect added as the library would
// add it shows its card; a drag of the amount slider turns the preview blue and is one undo step; the
// switch, the removal of the first of two effects, the Auto keyframes chip and the row's keyframe
// switch work on the stored clip, and undo walks back.
TestCase {
    id: testCase
    name: "EffectsInspectorReal"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    PropertiesPanel {
        id: panel
        width: 380
        height: testCase.height
    }

    SignalSpy {
        id: browseSpy
        target: panel
        signalName: "browseEffectsRequested"
    }

    PreviewPanel {
        id: preview
        x: 380
        width: testCase.width - 380
        height: 420
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "effectsInspector")
    }

    function clipTrack() {
        return EditorState.tracks.findIndex(track => track.clips.length > 0)
    }

    function storedEffects() {
        return EditorState.tracks[clipTrack()].clips[0].effects
    }

    function cards() {
        const column = part(inspector(), "effectsColumn")
        verify(waitForItemPolished(column))
        const found = []
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].objectName === "effectCard" && column.children[i].visible)
                found.push(column.children[i])
        }
        return found.sort((a, b) => a.y - b.y)
    }

    // The parameter blocks of a card, top to bottom.
    function blocks(card) {
        verify(waitForItemPolished(card))
        const found = []
        for (let i = 0; i < card.children.length; ++i) {
            if (card.children[i].objectName === "effectParam")
                found.push(card.children[i])
        }
        return found.sort((a, b) => a.y - b.y)
    }

    // The preview canvas's centre pixel in the window.
    function previewCentre() {
        const canvas = part(preview, "canvasRect")
        const point = canvas.mapToItem(testCase, canvas.width / 2, canvas.height / 2)
        return grabImage(testCase).pixel(Math.round(point.x), Math.round(point.y))
    }

    function isRed(c) { return c.r > 0.9 && c.g < 0.15 && c.b < 0.15 }
    function isBlue(c) { return c.b > 0.9 && c.r < 0.15 && c.g < 0.15 }

    // A press at the slider's left end, moves in steps to its right end, and the release.
    function dragAcross(slider) {
        const y = slider.height / 2
        mousePress(slider, 1, y)
        for (let i = 1; i <= 10; ++i)
            mouseMove(slider, slider.width * i / 10, y)
        mouseMove(slider, slider.width + 20, y)
        mouseRelease(slider, slider.width + 20, y)
    }

    // Undo steps up to the stack's index: a push after an undo replaces the undone steps.
    function undoDepth() {
        return RealMode.undoTexts().length
    }

    function init() {
        if (clipTrack() >= 0)
            EditorState.selectClip(clipTrack(), 0)
    }

    function test_1_setUp() {
        TestEnvironment.holdWindowActive(testCase)
        verify(RealMode.installInspectorEffects())
        const url = RealMode.makeMedia("qml-effects-red.mp4",
                                       ["-f", "lavfi", "-i", "color=c=red:s=320x180:rate=25:duration=3", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.autoKeyEnabled = false
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAssetOnNewTrack(0, 0)
        verify(clipTrack() >= 0)
        EditorState.selectClip(clipTrack(), 0)
        compare(EditorState.selectedClipData.kind, "video")
        mouseClick(part(panel, "tab_effects"))
        compare(panel.currentTabId, "effects")
        verify(inspector().visible)
        // No effect yet; no AI engine on this machine, so the face section offers the engine.
        verify(part(inspector(), "noEffectsState").visible)
        verify(!part(inspector(), "keyframingBlock").visible)
        verify(waitForItemPolished(part(inspector(), "effectsColumn")))
        mouseClick(part(part(inspector(), "noEffectsState"), "action"))
        compare(browseSpy.count, 1, "the panel asks the window for the effects library")
        verify(part(inspector(), "faceSection").visible)
        compare(part(inspector(), "installFaceButton").text, "Install AI engine first")
        tryVerify(() => isRed(previewCentre()), 20000, "the preview shows the red clip")
    }

    // Added as the effects library adds it: the card with the row and the switch of its parameters.
    function test_2_addedEffectShowsItsParameters() {
        const undoBefore = undoDepth()
        EditorState.addEffect(clipTrack(), 0, "tint")
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Add effect")
        compare(cards().length, 1)
        verify(!part(inspector(), "noEffectsState").visible)
        verify(part(inspector(), "keyframingBlock").visible)
        const card = cards()[0]
        compare(part(card, "effectName").text, "Tint")
        const row = part(card, "paramRow")
        compare(row.propDef.key, "fx.0.amount")
        compare(row.propDef.label, "Amount")
        compare(row.propDef.decimals, 2)
        compare(part(row, "valueReadout").text, "0.00")
        const invert = blocks(card)[1]
        compare(part(invert, "switchLabel").text, "Invert")
        compare(part(invert, "switchReadout").text, "Off")
    }

    // One drag, one undo step; the preview follows the stored value, and undo brings the red back.
    function test_3_sliderDragChangesThePreview() {
        const undoBefore = undoDepth()
        const row = part(cards()[0], "paramRow")
        dragAcross(part(row, "valueSlider"))
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit Amount")
        compare(part(cards()[0], "paramRow"), row, "the row lived through the drag")
        fuzzyCompare(storedEffects()[0].params[0].value, 1, 1e-6)
        compare(storedEffects()[0].params[0].keyframes.points.length, 0, "without Auto keyframes no key")
        compare(part(row, "valueReadout").text, "1.00")
        tryVerify(() => isBlue(previewCentre()), 20000, "the preview turns blue")
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("effects-inspector-real.png"))

        EditorState.undo()
        compare(undoDepth(), undoBefore)
        fuzzyCompare(storedEffects()[0].params[0].value, 0, 1e-6)
        tryCompare(part(row, "valueReadout"), "text", "0.00")
        tryVerify(() => isRed(previewCentre()), 20000, "undo brings the red back")
        EditorState.redo()
        fuzzyCompare(storedEffects()[0].params[0].value, 1, 1e-6)
    }

    function test_4_switch() {
        const undoBefore = undoDepth()
        EditorState.selectClip(clipTrack(), 0)
        mouseClick(part(blocks(cards()[0])[1], "paramSwitch"))
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit effect")
        compare(storedEffects()[0].params[1].value, true)
        compare(part(blocks(cards()[0])[1], "switchReadout").text, "On")
        compare(part(blocks(cards()[0])[1], "paramSwitch").checked, true)
        EditorState.undo()
        EditorState.selectClip(clipTrack(), 0)
        compare(storedEffects()[0].params[1].value, false)
        compare(part(blocks(cards()[0])[1], "switchReadout").text, "Off")
        compare(part(blocks(cards()[0])[1], "paramSwitch").checked, false)
    }

    // With a second effect of amount 0.4 behind the first, removing the first leaves that one as effect 0.
    function test_5_removeFirstOfTwo() {
        EditorState.addEffect(clipTrack(), 0, "tint")
        EditorState.setEffectParam(clipTrack(), 0, 1, "amount", 0.4)
        compare(cards().length, 2)
        compare(part(cards()[1], "paramRow").propDef.key, "fx.1.amount")
        const undoBefore = undoDepth()
        mouseClick(part(cards()[0], "removeEffectButton"))
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Remove effect")
        compare(storedEffects().length, 1)
        tryVerify(() => cards().length === 1, 5000, "one card left")
        const row = part(cards()[0], "paramRow")
        compare(row.propDef.key, "fx.0.amount")
        compare(part(row, "valueReadout").text, "0.40")
    }

    // With Auto keyframes on, a drag writes a key at the playhead; the chip is the one setting.
    function test_6_autoKeyframes() {
        const chip = part(inspector(), "autoKeyChip")
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, true)
        compare(chip.selected, true)
        EditorState.playheadSeconds = 1
        const undoBefore = undoDepth()
        dragAcross(part(cards()[0], "valueSlider"))
        compare(undoDepth(), undoBefore + 1)
        const points = storedEffects()[0].params[0].keyframes.points
        compare(points.length, 1)
        fuzzyCompare(points[0].seconds, 1, 1e-3)
        fuzzyCompare(points[0].value, 1, 1e-6)
        // The row's diamond switches the parameter's keys off and on again, one step each.
        const diamond = part(cards()[0], "keyframeDiamond")
        mouseClick(diamond)
        compare(RealMode.undoText(), "Disable keyframes")
        compare(EditorState.clipPropertyKeyframesEnabled(clipTrack(), 0, "fx.0.amount"), false)
        mouseClick(diamond)
        compare(RealMode.undoText(), "Enable keyframes")
        compare(EditorState.clipPropertyKeyframesEnabled(clipTrack(), 0, "fx.0.amount"), true)
        compare(undoDepth(), undoBefore + 3)
        mouseClick(chip)
        compare(EditorState.autoKeyEnabled, false)
        EditorState.playheadSeconds = 0
    }
}
