import QtQuick
import QtTest
import Ornik
import OrnikTest

// The noise-removal window on the real controller, with a stand-in noise remover (a gain) over the
// real audio reads and writers: the first preview lands as two 8-second FLAC takes that ffprobe reads,
// the waveforms arrive, releasing the slider previews the clip's last 8 seconds, closing during an apply
// cancels it without adding a track, and a finished apply adds the cleaned clip above and closes.
TestCase {
    id: testCase
    name: "DenoiseWindowReal"
    when: windowShown
    visible: true
    width: 200
    height: 200

    property int audioTrack: -1

    DenoiseWindow {
        id: denoiseWindow
    }

    function part(name) {
        const item = findChild(denoiseWindow.contentItem, name)
        verify(item, name)
        return item
    }

    function lane(clean) {
        return part(clean ? "lane_clean" : "lane_original")
    }

    // The duration ffprobe reads; the writer fills its last FLAC block with silence (under 0.1 s).
    function probedSeconds(path) {
        const probe = RealMode.probeMedia(path)
        verify(probe.format, "ffprobe reads " + path)
        compare(probe.streams[0].codec_name, "flac")
        return Number(probe.format.duration)
    }

    function openAndWaitForPreview() {
        denoiseWindow.openFor(audioTrack, 0, 12)
        tryCompare(denoiseWindow, "visible", true, 5000)
        TestEnvironment.holdWindowActive(denoiseWindow.contentItem)
        compare(denoiseWindow.hasPreview, false)
        tryCompare(denoiseWindow, "hasPreview", true, 30000)
        tryCompare(EditorState, "denoising", false, 5000)
    }

    function test_1_setUp() {
        const url = RealMode.makeMedia("qml-denoise-tone-12s.wav",
                                       ["-f", "lavfi", "-i", "sine=frequency=330:sample_rate=48000:duration=12",
                                        "-c:a", "pcm_s16le"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.addClipFromAsset(0)
        audioTrack = EditorState.tracks.findIndex(track => track.clips.length > 0)
        verify(audioTrack >= 0)
        RealMode.installToolStandIns()
        compare(EditorState.denoiseAvailable(), true)
    }

    function test_2_firstPreview() {
        openAndWaitForPreview()
        const original = denoiseWindow.originalPath
        const clean = denoiseWindow.cleanPath
        verify(original.endsWith("-original.flac") && clean.endsWith("-preview.flac"))
        fuzzyCompare(probedSeconds(original), 8, 0.1)
        fuzzyCompare(probedSeconds(clean), 8, 0.1)
        compare(denoiseWindow.player.source.toString(), "file://" + clean)
        compare(part("positionRow").visible, true)
        compare(part("windowSlider").to, 4)
        compare(part("removeNoiseButton").enabled, true)
        compare(part("progressBlock").visible, false)
        // The peaks come in the background; the cleaned take is the quieter one.
        tryVerify(() => lane(false).peaks.length > 0 && lane(true).peaks.length > 0, 20000, "both waveforms arrive")
        const loudest = (peaks) => peaks.reduce((a, b) => Math.max(a, b), 0)
        verify(loudest(lane(true).peaks) < loudest(lane(false).peaks))
        waitForRendering(denoiseWindow.contentItem)
        grabImage(denoiseWindow.contentItem).save(TestEnvironment.artifactPath("denoisewindow-real.png"))
    }

    function test_3_sliderPreviewsTheLastSeconds() {
        const before = [denoiseWindow.originalPath, denoiseWindow.cleanPath]
        const slider = part("windowSlider")
        mouseClick(slider, slider.width - 1, slider.height / 2)
        compare(part("windowValue").text, "4.0s")
        tryVerify(() => denoiseWindow.cleanPath !== before[1], 30000, "a new pair of takes")
        tryCompare(EditorState, "denoising", false, 5000)
        fuzzyCompare(probedSeconds(denoiseWindow.cleanPath), 8, 0.1)
        tryVerify(() => !RealMode.fileExists(before[0]) && !RealMode.fileExists(before[1]), 5000,
                  "the controller dropped the previous pair")
        compare(denoiseWindow.showClean, true)
    }

    function test_4_closingDuringAnApplyCancelsIt() {
        const trackCount = EditorState.tracks.length
        RealMode.holdToolStandIns(true)
        mouseClick(part("removeNoiseButton"))
        tryCompare(EditorState, "denoising", true, 5000)
        verify(part("progressBlock").visible)
        compare(part("removeNoiseButton").enabled, false)
        compare(part("windowSlider").enabled, false)
        tryVerify(() => EditorState.denoiseProgress > 0, 20000, "the job reports progress")
        compare(part("progressRing").indeterminate, false)
        waitForRendering(denoiseWindow.contentItem)
        grabImage(denoiseWindow.contentItem).save(TestEnvironment.artifactPath("denoisewindow-real-applying.png"))
        mouseClick(part("cancelButton"))
        tryCompare(denoiseWindow, "visible", false, 5000)
        tryCompare(EditorState, "denoising", false, 20000)
        RealMode.holdToolStandIns(false)
        compare(EditorState.lastMessage, "Noise removal cancelled")
        compare(EditorState.tracks.length, trackCount, "no track added")
    }

    function test_5_applyAddsTheCleanedClipAboveAndCloses() {
        openAndWaitForPreview()
        const trackCount = EditorState.tracks.length
        const finished = signalSpy.createObject(testCase, { target: EditorState, signalName: "denoiseFinished" })
        mouseClick(part("removeNoiseButton"))
        finished.wait(30000)
        compare(finished.signalArguments[0][0], true)
        tryCompare(denoiseWindow, "visible", false, 5000)
        compare(EditorState.tracks.length, trackCount + 1)
        compare(EditorState.selectedTrack, audioTrack, "the new track sits above the clip's")
        compare(EditorState.tracks[audioTrack + 1].clips.length, 1, "the clip itself stays")
        const added = EditorState.selectedClipData
        verify(added.name.endsWith(" (denoised)"), added.name)
        fuzzyCompare(probedSeconds(EditorState.tracks[audioTrack].clips[0].path), 12, 0.1)
        finished.destroy()
    }

    function test_6_refusedPreviewWaits() {
        denoiseWindow.openFor(audioTrack, 7, 4)
        tryCompare(denoiseWindow, "visible", true, 5000)
        compare(EditorState.denoising, false, "no clip there, no job")
        compare(denoiseWindow.hasPreview, false)
        compare(part("positionRow").visible, false)
        compare(part("removeNoiseButton").enabled, false)
        verify(findChild(lane(true), "placeholder").visible)
        denoiseWindow.close()
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
