import QtQuick
import QtTest
import Ornik
import OrnikTest

// The audio tab of the properties panel on the real controller: one audio clip of a generated 440 Hz
// tone. A drag of the volume slider is one undo step that stores one static volume key, and the
// timeline's mix follows it; undo brings the level back. Without an AI engine both AI areas offer the
// engine's installation.
TestCase {
    id: testCase
    name: "AudioInspectorReal"
    when: windowShown
    visible: true
    width: 400
    height: 760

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

    function volumeRow() {
        return part(inspector(), "row_volume")
    }

    function volumePoints() {
        const keyframes = EditorState.selectedClipData.keyframes
        return keyframes && keyframes.volume && keyframes.volume.points ? keyframes.volume.points : []
    }

    // The track of the one clip (the new project's empty video track comes first); -1 before it is added.
    function clipTrack() {
        return EditorState.tracks.findIndex(track => track.clips.length > 0)
    }

    // Undo may move the selection; every test works on the one clip.
    function init() {
        if (clipTrack() >= 0)
            EditorState.selectClip(clipTrack(), 0)
    }

    function test_1_setUp() {
        TestEnvironment.holdWindowActive(testCase)
        const url = RealMode.makeMedia("qml-audio-tone-loud.wav",
                                       ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                        "-c:a", "pcm_s16le"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.autoKeyEnabled = false
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        verify(clipTrack() >= 0)
        EditorState.selectClip(clipTrack(), 0)
        compare(EditorState.selectedClipData.kind, "audio")
        mouseClick(part(panel, "tab_audio"))
        compare(panel.currentTabId, "audio")
        verify(inspector().visible)
        compare(inspector().hasAudio, true)
        compare(part(inspector(), "noAudioPlaceholder").visible, false)
    }

    function test_2_withoutEngine() {
        compare(Addons.runtimeAvailable(), false)
        compare(part(inspector(), "removeNoiseButton").visible, false)
        compare(part(inspector(), "installDenoiseButton").text, "Install AI engine first")
        compare(part(inspector(), "subtitleLanguageBox").visible, false)
        compare(part(inspector(), "installWhisperButton").text, "Install AI engine first")
        compare(part(volumeRow(), "valueReadout").text, "100%")

        // The pointer off the controls, so no hover or tool tip shows in the picture.
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("audio-inspector-real.png"))
    }

    function test_3_volumeReachesTheMix() {
        const before = RealMode.mixLevel(0.5, 0.5)
        verify(before > 0.05, "the tone sounds: " + before)
        const undoBefore = RealMode.undoCount()
        const slider = part(volumeRow(), "valueSlider")
        mouseDrag(slider, slider.width / 2, slider.height / 2, slider.width / 4, 0)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit Volume")
        const points = volumePoints()
        compare(points.length, 1, "one static key")
        fuzzyCompare(points[0].seconds, 0, 1e-6)
        const volume = points[0].value
        verify(volume > 1.2 && volume <= 2, "dragged up: " + volume)
        compare(part(volumeRow(), "valueReadout").text, Math.round(volume * 100) + "%")
        const after = RealMode.mixLevel(0.5, 0.5)
        fuzzyCompare(after / before, volume, 0.05)

        EditorState.undo()
        compare(volumePoints().length, 0)
        compare(part(volumeRow(), "valueReadout").text, "100%")
        fuzzyCompare(RealMode.mixLevel(0.5, 0.5), before, 1e-4)
    }

    // The key button keys the shown value; a second key later makes the volume a ramp in the mix.
    function test_4_volumeRamp() {
        EditorState.playheadSeconds = 0
        mouseClick(part(volumeRow(), "keyButton"))
        compare(RealMode.undoText(), "Add keyframe")
        EditorState.setClipKeyframe(clipTrack(), 0, "volume", 1.5, 0)
        compare(volumePoints().length, 2)
        EditorState.playheadSeconds = 0.6
        tryCompare(part(volumeRow(), "valueReadout"), "text", "60%")
        verify(RealMode.mixLevel(1.6, 0.2) < 0.01, "silent after the last key")
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("audio-inspector-real-ramp.png"))
        EditorState.undo()
        EditorState.undo()
        compare(volumePoints().length, 0)
    }
}
