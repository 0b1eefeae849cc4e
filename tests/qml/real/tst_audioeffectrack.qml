import QtQuick
import QtTest
import Ornik
import OrnikTest

// The audio tab's effect rack on the real controller: a generated 440 Hz tone and the test audio
// effect "muffle" (processor "muffled": cutoff, gain and the switch "sync"). The effect added as the
// sounds library would add it shows its card; a drag of its gain to 0 silences the timeline's mix as one
// undo step, the switch is one step that undo turns back, and the remove button takes the effect away.
TestCase {
    id: testCase
    name: "AudioEffectRackReal"
    when: windowShown
    visible: true
    width: 400
    height: 1040

    PropertiesPanel {
        id: panel
        anchors.fill: parent
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "audioInspector")
    }

    function clipTrack() {
        return EditorState.tracks.findIndex(track => track.clips.length > 0)
    }

    function storedEffects() {
        return EditorState.selectedClipAudioEffects
    }

    function cards() {
        const rack = part(inspector(), "audioEffectRack")
        verify(waitForItemPolished(rack))
        const found = []
        for (let i = 0; i < rack.children.length; ++i) {
            if (rack.children[i].objectName === "audioEffectCard")
                found.push(rack.children[i])
        }
        return found.sort((a, b) => a.y - b.y)
    }

    // The parameter rows of the first card, top to bottom.
    function rows() {
        const card = cards()[0]
        verify(waitForItemPolished(card))
        const found = []
        for (let i = 0; i < card.children.length; ++i) {
            if (card.children[i].objectName === "audioParamRow")
                found.push(card.children[i])
        }
        return found.sort((a, b) => a.y - b.y)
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
        const url = RealMode.makeMedia("qml-rack-tone.wav",
                                       ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                        "-c:a", "pcm_s16le"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        verify(clipTrack() >= 0)
        // The catalog is read when the tab turns to a clip with sound.
        EditorState.clearSelection()
        EditorState.selectClip(clipTrack(), 0)
        mouseClick(part(panel, "tab_audio"))
        compare(panel.currentTabId, "audio")
        verify(part(inspector(), "audioEffectRack").visible)
        verify(part(inspector(), "noAudioEffectsState").visible)
        verify(!part(inspector(), "installAudioEffectsButton").visible)
        verify(RealMode.mixLevel(0.5, 1) > 0.02, "the tone plays")
    }

    function test_2_add() {
        const undoBefore = undoDepth()
        EditorState.addAudioEffect(clipTrack(), 0, "muffle")
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Add audio effect")
        compare(cards().length, 1)
        verify(!part(inspector(), "noAudioEffectsState").visible)
        compare(part(cards()[0], "audioEffectName").text, "Muffle")
        compare(part(cards()[0], "audioEffectIcon").glyph, "audio-lines")
        compare(rows().map(row => part(row, "audioParamLabel").text), ["Cutoff", "Gain", "Sync"])
        compare(rows().map(row => part(row, "audioParamValue").text), ["8000.0", "1.00", "Off"])
    }

    // The gain dragged to its left end: one step, the stored gain 0 and a silent mix; undo brings the
    // tone back.
    function test_3_editWhileListening() {
        const loud = RealMode.mixLevel(0.5, 1)
        const undoBefore = undoDepth()
        const slider = part(rows()[1], "audioParamSlider")
        const y = slider.height / 2
        mousePress(slider, slider.width / 2, y)
        for (let i = 4; i >= 0; --i)
            mouseMove(slider, slider.width * i / 10, y)
        mouseMove(slider, -20, y)
        mouseRelease(slider, -20, y)
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit audio effect")
        compare(part(rows()[1], "audioParamSlider"), slider, "the slider lived through the drag")
        fuzzyCompare(storedEffects()[0].params[1].value, 0, 1e-6)
        compare(part(rows()[1], "audioParamValue").text, "0.00")
        verify(RealMode.mixLevel(0.5, 1) < loud * 0.01, "the mix is silent")
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("audio-effect-rack-real.png"))

        EditorState.undo()
        EditorState.selectClip(clipTrack(), 0)
        fuzzyCompare(storedEffects()[0].params[1].value, 1, 1e-6)
        tryCompare(part(rows()[1], "audioParamValue"), "text", "1.00")
        verify(RealMode.mixLevel(0.5, 1) > loud * 0.5, "the tone is back")
    }

    // A press and release without a move changes nothing and leaves no step.
    function test_4_pressWithoutMove() {
        const undoBefore = undoDepth()
        const before = JSON.stringify(storedEffects())
        const slider = part(rows()[0], "audioParamSlider")
        mousePress(slider, slider.width - 2, slider.height / 2)
        mouseRelease(slider, slider.width - 2, slider.height / 2)
        compare(undoDepth(), undoBefore)
        compare(JSON.stringify(storedEffects()), before)
    }

    function test_5_switch() {
        const undoBefore = undoDepth()
        mouseClick(part(rows()[2], "audioParamSwitch"))
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit audio effect")
        compare(!!Number(storedEffects()[0].params[2].value), true)
        compare(part(rows()[2], "audioParamValue").text, "On")
        EditorState.undo()
        EditorState.selectClip(clipTrack(), 0)
        compare(!!Number(storedEffects()[0].params[2].value), false)
        compare(part(rows()[2], "audioParamValue").text, "Off")
        compare(part(rows()[2], "audioParamSwitch").checked, false)
    }

    function test_6_remove() {
        const undoBefore = undoDepth()
        mouseClick(part(cards()[0], "removeAudioEffectButton"))
        compare(undoDepth(), undoBefore + 1)
        compare(RealMode.undoText(), "Remove audio effect")
        compare(storedEffects().length, 0)
        tryVerify(() => cards().length === 0, 5000, "no card left")
        verify(part(inspector(), "noAudioEffectsState").visible)
    }
}
