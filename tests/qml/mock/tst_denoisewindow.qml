import QtQuick
import QtTest
import Ornik
import OrnikTest

// The noise-removal window on the mock controller: what openFor resets and asks for, the controls that
// wait for a pair of takes, the lanes and their waveforms, the preview-position row, the progress block
// and the ways the window closes.
TestCase {
    id: testCase
    name: "DenoiseWindow"
    when: windowShown
    visible: true
    width: 200
    height: 200

    readonly property string originalFile: "/tmp/ornik-test-a-original.flac"
    readonly property string cleanFile: "/tmp/ornik-test-a-preview.flac"

    Component {
        id: windowComponent
        DenoiseWindow {}
    }

    function init() {
        EditorState._calls = []
        EditorState._denoising = false
        EditorState._denoiseProgress = 0
        EditorState._denoiseStatus = ""
        for (const key of Object.keys(EditorState._waveformPeaks))
            delete EditorState._waveformPeaks[key]
    }

    function part(w, name) {
        const item = findChild(w.contentItem, name)
        verify(item, name)
        return item
    }

    function lane(w, clean) {
        return part(w, clean ? "lane_clean" : "lane_original")
    }

    function calls(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function openWindow(track, clip, duration) {
        const w = createTemporaryObject(windowComponent, testCase)
        verify(w)
        w.openFor(track, clip, duration)
        tryCompare(w, "visible", true, 5000)
        tryCompare(w.contentItem, "width", w.width, 5000)
        tryCompare(w.contentItem, "height", w.height, 5000)
        TestEnvironment.holdWindowActive(w.contentItem)
        waitForRendering(w.contentItem)
        return w
    }

    function landPreview(w) {
        EditorState.denoisePreviewReady(originalFile, cleanFile)
        compare(w.hasPreview, true)
        tryVerify(() => lane(w, true).path === cleanFile && lane(w, false).path === originalFile, 5000)
    }

    function test_openForResetsAndAsksForTheFirstPreview() {
        const w = openWindow(2, 3, 20)
        compare([w.trackIndex, w.clipIndex, w.clipDurationSeconds], [2, 3, 20])
        compare(calls("previewDenoise"), [[2, 3, 0]])
        compare([w.title, w.width, w.height, w.minimumWidth, w.minimumHeight, w.previewSpan], ["Remove noise", 760, 560, 560, 460, 8])
        landPreview(w)
        w.showClean = false
        part(w, "windowSlider").value = 5
        EditorState._calls = []

        // Opened again, for the same clip: no takes, the cleaned take, the slider at 0, then the request.
        w.openFor(2, 3, 20)
        compare([w.originalPath, w.cleanPath, w.hasPreview, w.showClean], ["", "", false, true])
        compare(part(w, "windowSlider").value, 0)
        compare(w.player.source.toString(), "")
        compare(calls("previewDenoise"), [[2, 3, 0]])
    }

    function test_controlsWaitForAPairOfTakes() {
        const w = openWindow(0, 0, 4)
        for (const name of ["playButton", "originalToggle", "cleanToggle", "removeNoiseButton"])
            compare(part(w, name).enabled, false, name)
        for (const clean of [false, true]) {
            const l = lane(w, clean)
            verify(findChild(l, "placeholder").visible)
            verify(!findChild(l, "waveform").visible)
            verify(!findChild(l, "laneClickArea").enabled)
            verify(!findChild(l, "playingMarker").visible)
        }
        // A click on a lane box or a toggle before any preview changes nothing.
        mouseClick(findChild(lane(w, false), "laneBox"))
        mouseClick(part(w, "originalToggle"))
        compare(w.showClean, true)

        landPreview(w)
        for (const name of ["playButton", "originalToggle", "cleanToggle", "removeNoiseButton"])
            compare(part(w, name).enabled, true, name)
        compare(part(w, "playButton").text, "Play")
        compare(w.player.source.toString(), "file://" + cleanFile)
        verify(findChild(lane(w, true), "playingMarker").visible)
        verify(!findChild(lane(w, false), "playingMarker").visible)
        compare(findChild(lane(w, true), "laneLabel").tone, "default")
        compare(findChild(lane(w, false), "laneLabel").tone, "muted")
        compare(findChild(lane(w, true), "laneBox").border.color, Theme.panelSecondaryForeground)
        compare(findChild(lane(w, false), "laneBox").border.color, Theme.panelBorder)
    }

    function test_choosingTheTake() {
        const w = openWindow(0, 0, 4)
        landPreview(w)
        mouseClick(part(w, "originalToggle"))
        compare(w.showClean, false)
        compare(w.player.source.toString(), "file://" + originalFile)
        verify(part(w, "originalToggle").checked)
        verify(!part(w, "cleanToggle").checked)
        mouseClick(findChild(lane(w, true), "laneBox"))
        compare(w.showClean, true)
        compare(w.player.source.toString(), "file://" + cleanFile)
        mouseClick(findChild(lane(w, true), "laneBox"))
        compare(w.showClean, true, "a click on the auditioned lane keeps it")

        // A new pair keeps the chosen take.
        mouseClick(part(w, "originalToggle"))
        EditorState.denoisePreviewReady("/tmp/ornik-test-b-original.flac", "/tmp/ornik-test-b-preview.flac")
        compare(w.showClean, false)
        compare(w.player.source.toString(), "file:///tmp/ornik-test-b-original.flac")
        tryCompare(lane(w, false), "path", "/tmp/ornik-test-b-original.flac", 5000)
    }

    function test_waveforms() {
        EditorState._waveformPeaks[originalFile] = [0.5, 0.5]
        const w = openWindow(0, 0, 4)
        landPreview(w)
        compare(lane(w, false).peaks, [0.5, 0.5], "peaks already cached when the lane is built")
        compare(lane(w, true).peaks, [])
        EditorState._waveformPeaks[cleanFile] = [1, 1, 1, 1]
        EditorState.waveformReady("/tmp/some-other-file.flac")
        compare(lane(w, true).peaks, [], "another file's peaks are ignored")
        EditorState.waveformReady(cleanFile)
        compare(lane(w, true).peaks, [1, 1, 1, 1])

        // Full-scale values reach 90 % of the half height, symmetric about the middle; the box's fill
        // shows above and below.
        const plot = findChild(lane(w, true), "waveform")
        const halfPlot = findChild(lane(w, false), "waveform")
        // The colour of the window's picture at the plot's point (x, y).
        const at = (image, item, x, y) => {
            const p = item.mapToItem(w.contentItem, x, y)
            return image.pixel(Math.floor(p.x), Math.floor(p.y))
        }
        const x = Math.floor(plot.width / 2)
        const mid = Math.floor(plot.height / 2)
        let image = null
        tryVerify(() => {
            image = grabImage(w.contentItem)
            return !Qt.colorEqual(at(image, plot, x, mid), at(image, plot, x, 1))
        }, 5000, "the middle of the plot is drawn")
        const bar = at(image, plot, x, mid)
        const fill = at(image, plot, x, 1)
        verify(Qt.colorEqual(at(image, plot, x, plot.height - 2), fill), "the bottom edge stays empty")
        verify(Qt.colorEqual(at(image, plot, x, Math.ceil(plot.height * 0.06)), bar), "drawn to 90 % of the half height")
        verify(Qt.colorEqual(at(image, plot, x, Math.floor(plot.height * 0.94)), bar))
        // Values of 0.5 reach 45 %: the rows at a fifth of the height stay empty.
        verify(Qt.colorEqual(at(image, halfPlot, x, mid), bar))
        verify(Qt.colorEqual(at(image, halfPlot, x, Math.floor(plot.height * 0.2)), fill))
        grabImage(w.contentItem).save(TestEnvironment.artifactPath("denoisewindow-mock.png"))
    }

    function test_previewRow_data() {
        return [
            { tag: "no duration", duration: 0, visible: false, to: 0.001 },
            { tag: "exactly 8 s", duration: 8, visible: false, to: 0.001 },
            { tag: "just longer", duration: 8.5, visible: true, to: 0.5 },
            { tag: "20 s", duration: 20, visible: true, to: 12 }
        ]
    }

    function test_previewRow(data) {
        const w = openWindow(1, 0, data.duration)
        const slider = part(w, "windowSlider")
        compare(part(w, "positionRow").visible, data.visible)
        fuzzyCompare(slider.to, data.to, 1e-9)
        if (!data.visible)
            return
        compare(slider.width, part(w, "positionRow").width - 260)
        EditorState._calls = []
        // Let go at the far end: one request from there, with the label following.
        mousePress(slider, slider.width - 1, slider.height / 2)
        compare(calls("previewDenoise"), [], "nothing while held")
        mouseRelease(slider, slider.width - 1, slider.height / 2)
        compare(calls("previewDenoise"), [[1, 0, data.to]])
        compare(part(w, "windowValue").text, data.to.toFixed(1) + "s")
        // Every release asks again, also when the value stays.
        mouseClick(slider, slider.width - 1, slider.height / 2)
        compare(calls("previewDenoise").length, 2)
    }

    function test_progressBlockDuringAJob() {
        const w = openWindow(0, 1, 20)
        landPreview(w)
        compare(part(w, "progressBlock").visible, false)
        EditorState._denoising = true
        EditorState._denoiseStatus = "Reading audio…"
        const ring = part(w, "progressRing")
        compare(part(w, "progressBlock").visible, true)
        compare(ring.indeterminate, true)
        compare(part(w, "progressStatus").text, "Reading audio…")
        compare(part(w, "windowSlider").enabled, false)
        compare(part(w, "removeNoiseButton").enabled, false)
        compare(part(w, "playButton").enabled, true, "the previous takes stay playable")
        EditorState._denoiseProgress = 0.4
        compare(ring.indeterminate, false)
        compare(ring.value, 0.4)
        mouseClick(part(w, "progressCancel"))
        compare(calls("cancelDenoise"), [[]])
        compare(w.visible, true, "the block's Cancel keeps the window open")
        grabImage(w.contentItem).save(TestEnvironment.artifactPath("denoisewindow-mock-progress.png"))
    }

    function test_removeNoiseAndItsEnd() {
        const w = openWindow(1, 2, 20)
        landPreview(w)
        mouseClick(part(w, "removeNoiseButton"))
        compare(calls("applyDenoise"), [[1, 2]])
        EditorState._denoising = true
        compare(part(w, "removeNoiseButton").enabled, false)
        EditorState._denoising = false
        EditorState.denoiseFinished(false, "Noise removal cancelled")
        compare(w.visible, true, "a failed apply keeps the window and its takes")
        compare(w.hasPreview, true)
        compare(part(w, "removeNoiseButton").enabled, true)
        EditorState.denoiseFinished(true, "Noise removed")
        tryCompare(w, "visible", false, 5000)
        compare(calls("cancelDenoise"), [], "nothing to cancel after a success")
    }

    function test_footerCancelClosesAndCancelsARunningJob_data() {
        return [{ tag: "idle", denoising: false, cancels: 0 }, { tag: "during a job", denoising: true, cancels: 1 }]
    }

    function test_footerCancelClosesAndCancelsARunningJob(data) {
        const w = openWindow(0, 0, 4)
        EditorState._denoising = data.denoising
        mouseClick(part(w, "cancelButton"))
        tryCompare(w, "visible", false, 5000)
        compare(calls("cancelDenoise").length, data.cancels)
    }

    function test_closedByTheWindowManager() {
        const w = openWindow(0, 0, 4)
        EditorState._denoising = true
        w.close()
        tryCompare(w, "visible", false, 5000)
        compare(calls("cancelDenoise").length, 1)
    }
}
