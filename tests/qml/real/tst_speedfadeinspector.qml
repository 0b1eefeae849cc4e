import QtQuick
import QtTest
import Ornik
import OrnikTest

// The speed tab of the properties panel on the real controller: one 2 s audio clip of a generated
// tone. "Fade in" gives the clip a 0.5 s fade, which the mix starts quietly with, and makes the audio
// fade curve "Natural"; "2×" halves the clip on the timeline; reverse and a speed drag are one undo
// step each; undo walks every change back; a dragged fade keeps the curve.
TestCase {
    id: testCase
    name: "SpeedFadeInspectorReal"
    when: windowShown
    visible: true
    width: 400
    height: 900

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
        return part(panel, "speedInspector")
    }

    function clip() {
        return EditorState.selectedClipData
    }

    function litPresets() {
        return [0.25, 0.5, 1, 2, 4].filter(factor => part(inspector(), "preset_" + factor).selected)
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
        const url = RealMode.makeMedia("qml-speed-tone-loud.wav",
                                       ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                        "-c:a", "pcm_s16le"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        verify(clipTrack() >= 0)
        EditorState.selectClip(clipTrack(), 0)
        compare(clip().kind, "audio")
        fuzzyCompare(clip().duration, 2, 1e-3)
        mouseClick(part(panel, "tab_speed"))
        compare(panel.currentTabId, "speed")
        verify(inspector().visible)
        compare(part(inspector(), "notAvailablePlaceholder").visible, false)
        compare(part(inspector(), "fadeHeading").text, "Fade in / out (volume)")
        compare(part(inspector(), "speedReadout").text, "1.00×")
        compare(litPresets(), [1])
        compare(part(inspector(), "clearFadesButton").enabled, false)
        fuzzyCompare(part(inspector(), "fadeInSlider").to, clip().duration, 1e-9)
    }

    function test_2_fadeIn() {
        const undoBefore = RealMode.undoCount()
        const fullLevel = RealMode.mixLevel(1.0, 0.1)
        verify(fullLevel > 0.05, "the tone sounds: " + fullLevel)
        mouseClick(part(inspector(), "fadeInButton"))
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Fade updated")
        fuzzyCompare(clip().fadeIn, 0.5, 1e-6)
        compare(clip().fadeOut, 0)
        compare(clip().fadeCurve, "equalPower", "an audio clip's first fade is natural")
        compare(part(inspector(), "fadeCurveCombo").displayText, "Natural")
        compare(part(inspector(), "fadeInReadout").text, "Fade in: 0.50s")
        fuzzyCompare(part(inspector(), "fadeInSlider").value, 0.5, 1e-6)
        compare(part(inspector(), "clearFadesButton").enabled, true)
        verify(RealMode.mixLevel(0, 0.05) < fullLevel * 0.3, "the mix starts quietly")
        fuzzyCompare(RealMode.mixLevel(1.0, 0.1), fullLevel, 1e-3)
    }

    function test_3_doubleSpeed() {
        mouseClick(part(inspector(), "preset_2"))
        compare(RealMode.undoText(), "Speed changed")
        fuzzyCompare(clip().speed, 2, 1e-9)
        fuzzyCompare(clip().duration, 1, 1e-3)
        compare(litPresets(), [2])
        compare(part(inspector(), "speedReadout").text, "2.00×")
        fuzzyCompare(part(inspector(), "speedSlider").value, 2, 1e-9)
        fuzzyCompare(part(inspector(), "fadeInSlider").to, 1, 1e-3)
        verify(RealMode.mixLevel(1.1, 0.2) < 1e-4, "nothing sounds past the halved clip")

        mouseClick(part(inspector(), "reverseChip"))
        compare(RealMode.undoText(), "Reverse on")
        compare(clip().reverse, true)
        compare(part(inspector(), "speedReadout").text, "2.00× (reversed)")
        compare(part(inspector(), "reverseChip").selected, true)

        // The pointer off the controls, so no hover or tool tip shows in the picture.
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("speed-fade-inspector-real.png"))
    }

    // A drag of the speed slider is one step; slower, the clip keeps its length and plays less source.
    function test_4_speedDrag() {
        const undoBefore = RealMode.undoCount()
        const slider = part(inspector(), "speedSlider")
        mousePress(slider, slider.visualPosition * slider.width, slider.height / 2)
        mouseMove(slider, slider.width * 0.05, slider.height / 2)
        mouseMove(slider, 1, slider.height / 2)
        mouseRelease(slider, 1, slider.height / 2)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Speed changed")
        const speed = clip().speed
        verify(speed >= 0.25 && speed < 0.5, "dragged down: " + speed)
        fuzzyCompare(clip().duration, 1, 1e-3)
        fuzzyCompare(clip().outPoint - clip().inPoint, speed, 1e-3)
        fuzzyCompare(slider.value, speed, 1e-9)
        compare(part(inspector(), "speedReadout").text, speed.toFixed(2) + "× (reversed)")
    }

    function test_5_undoAll() {
        for (const expected of ["Reverse on", "Speed changed", "Fade updated"]) {
            EditorState.undo()
            compare(RealMode.undoText(), expected)
        }
        EditorState.undo()
        compare(clip().speed, 1)
        compare(clip().fadeIn, 0)
        compare(clip().reverse, false)
        fuzzyCompare(clip().duration, 2, 1e-3)
        compare(part(inspector(), "speedReadout").text, "1.00×")
        compare(part(inspector(), "fadeCurveCombo").displayText, "Smooth")
    }

    // A fade dragged in, unlike the button, leaves the audio clip's curve as it was.
    function test_6_fadeDragKeepsTheCurve() {
        compare(clip().fadeCurve, "smooth")
        const stepsBefore = RealMode.undoTexts().length
        const slider = part(inspector(), "fadeInSlider")
        mouseDrag(slider, 1, slider.height / 2, slider.width / 2, 0)
        compare(RealMode.undoTexts().length, stepsBefore + 1)
        compare(RealMode.undoText(), "Adjust fade")
        verify(clip().fadeIn > 0.5, "dragged in: " + clip().fadeIn)
        compare(clip().fadeCurve, "smooth")
        compare(part(inspector(), "fadeInReadout").text, "Fade in: " + clip().fadeIn.toFixed(2) + "s")
        compare(part(inspector(), "fadeCurveCombo").displayText, "Smooth")
    }
}
