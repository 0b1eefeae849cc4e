import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// Export through the header's dialogs on the real controller and exporter: a 320x240 project of one
// second exported to Matroska (H.264 with Opus, judged by ffprobe), then a long export cancelled from
// the progress dialog. The save dialog is the mock's, answering a file of this run's folder.
TestCase {
    id: testCase
    name: "ExportDialogReal"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    readonly property int desktopDark: 2
    property int imageAsset: -1

    Rectangle {
        anchors.fill: parent
        color: Theme.appBackground
    }

    EditorHeader {
        id: header
        width: testCase.width
    }

    SignalSpy {
        id: finishedSpy
        target: EditorState
        signalName: "exportFinished"
    }

    SignalSpy {
        id: packagedSpy
        target: EditorState
        signalName: "packageFinished"
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState.newProject()
        const video = RealMode.makeMedia("qml-export-320x240-1s.mp4", [
            "-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
            "-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac", "-shortest"])
        const still = RealMode.makeMedia("qml-export-still-320x240.png", ["-f", "lavfi", "-i", "color=c=teal:s=320x240",
                                                                         "-frames:v", "1"])
        verify(video.toString() !== "" && still.toString() !== "")
        const before = AssetLibrary.count
        AssetLibrary.importUrls([video, still])
        tryCompare(AssetLibrary, "count", before + 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(before).durationSeconds > 0.9, 20000, "the video is probed")
        imageAsset = before + 1
        EditorState.setProjectSetup(320, 240, 25)
        EditorState.addClipFromAssetAt(before, 0, 0)
        compare(EditorState.tracks[0].clips.length, 1)
        fuzzyCompare(EditorState.durationSeconds, 1, 0.05)
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        FileDialogs._calls = []
        finishedSpy.clear()
    }

    function cleanup() {
        if (EditorState.exportInProgress) {
            EditorState.cancelExport()
            tryCompare(EditorState, "exportInProgress", false, 30000)
        }
        for (const name of ["exportDialog", "exportProgressDialog"]) {
            const d = part(name)
            if (d.visible) {
                d.close()
                tryCompare(d, "visible", false)
            }
        }
    }

    function part(name) {
        return findChild(header, name)
    }
    function inside(d, name) {
        if (d.contentItem.objectName === name)
            return d.contentItem
        return findChild(d.contentItem, name) || findChild(d.footer, name)
    }
    function openExportDialog() {
        const d = part("exportDialog")
        header.exportVideo()
        tryCompare(d, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))
        return d
    }
    function streamOf(probe, kind) {
        return (probe.streams || []).find(stream => stream.codec_type === kind)
    }
    function screenshot(fileName, ring) {
        if (ring)
            tryVerify(() => Math.abs(findChild(ring, "ring").value - ring.value) < 1e-6, 5000)
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath(fileName))
    }

    // The encoder list, opened by a click in the modal dialog, shows its current row and reaches its
    // first and last rows by the wheel.
    function test_0_encoderListScrollsByTheWheel() {
        const d = openExportDialog()
        mouseClick(inside(d, "advancedToggle"))
        const combo = inside(d, "videoCodecCombo")
        tryVerify(() => combo.height > 0 && combo.visible)
        waitForRendering(testCase)
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        verify(list.ScrollBar.vertical.size < 1, "the list fits")
        const current = list.itemAtIndex(combo.currentIndex)
        verify(current && current.y >= list.contentY - 0.5 && current.y + current.height <= list.contentY + list.height + 0.5,
               "current row out of view")
        for (let i = 0; i < 20 && list.contentY > 0.5; ++i) {
            mouseWheel(list, list.width / 2, list.height / 2, 0, 120)
            wait(50)
        }
        tryVerify(() => list.contentY <= 0.5 && !list.moving, 3000, "first row not reached: contentY " + list.contentY)
        screenshot("export-dialog-encoder-list.png")
        const end = list.contentHeight - list.height
        for (let i = 0; i < 20 && list.contentY < end - 0.5; ++i) {
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
            wait(50)
        }
        tryVerify(() => list.contentY >= end - 0.5 && !list.moving, 3000, "last row not reached: contentY " + list.contentY)
        compare(d.videoCodecId, "h264")
        keyClick(Qt.Key_Escape)
        tryCompare(combo.popup, "visible", false)
        verify(d.visible)
    }

    function test_1_exportToMatroska() {
        const d = openExportDialog()
        compare(d.scaleOptions.length, 1, "no preset below a 240-line project")
        compare(findChild(inside(d, "scaleChips"), "scaleChip_source").text, "Same as project · 320×240")
        compare([d.videoCodecId, d.audioCodecId, d.crf, d.videoPreset, d.videoBitrateKbps], ["h264", "aac", 23, "medium", 16000])
        mouseClick(inside(d, "advancedToggle"))
        const audioCombo = inside(d, "audioCodecCombo")
        const opus = d.audioCodecs.findIndex(row => row.id === "opus")
        verify(d.audioCodecs[opus].available, "libopus is installed")
        audioCombo.currentIndex = opus
        audioCombo.activated(opus)
        compare(d.audioCodecId, "opus")
        tryCompare(findChild(inside(d, "advancedToggle"), "chevron"), "rotation", 90)
        screenshot("export-dialog-real.png")

        const path = RealMode.temporaryPath("dialog-export.mkv")
        FileDialogs._saveFileResult = EditorState.fileUrl(path)
        mouseClick(inside(d, "acceptButton"))
        tryVerify(() => FileDialogs._calls.length === 1, 5000)
        compare(FileDialogs._calls[0].args, ["Export Video", ["Matroska video (*.mkv)", "MP4 video (*.mp4)"], "mkv"])
        verify(EditorState.exportInProgress || finishedSpy.count === 1, "the export started")

        const progress = part("exportProgressDialog")
        // A second of 320x240 may be written before the dialog has finished opening.
        tryCompare(progress, "opened", true)
        tryVerify(() => EditorState.exportProgress > 0 || !EditorState.exportInProgress, 60000)
        if (EditorState.exportInProgress)
            screenshot("export-progress-real-running.png")
        tryCompare(EditorState, "exportInProgress", false, 120000)
        compare(finishedSpy.count, 1)
        compare(finishedSpy.signalArguments[0][0], true)
        compare(EditorState.lastMessage, "Export complete")

        // Left open to the end: the outcome, and only Close.
        compare(progress.opened, true)
        compare(progress.title, "Export")
        compare(inside(progress, "progressText").text, "Export finished.")
        compare(findChild(inside(progress, "progressRing"), "percentage").text, "100%")
        compare(inside(progress, "acceptButton").visible, false)
        screenshot("export-progress-real-finished.png", inside(progress, "progressRing"))

        const probe = RealMode.probeMedia(path)
        verify(probe.format, "ffprobe reads the file")
        verify(probe.format.format_name.indexOf("matroska") >= 0, probe.format.format_name)
        const picture = streamOf(probe, "video")
        const sound = streamOf(probe, "audio")
        verify(picture && sound)
        compare([picture.codec_name, picture.width, picture.height], ["h264", 320, 240])
        compare(sound.codec_name, "opus")
        fuzzyCompare(Number(probe.format.duration), 1, 0.15)
        verify(!RealMode.fileExists(path + ".part"))
    }

    // Two minutes of a still: long enough that the cancel lands while the job runs.
    function test_2_cancelFromTheProgressDialog() {
        verify(RealMode.addImageClip(imageAsset, 120))
        const d = openExportDialog()
        const path = RealMode.temporaryPath("dialog-export-cancelled.mp4")
        FileDialogs._saveFileResult = EditorState.fileUrl(path)
        keyClick(Qt.Key_Return)
        tryVerify(() => FileDialogs._calls.length === 1, 5000)
        compare(FileDialogs._calls[0].args, ["Export Video", ["MP4 video (*.mp4)", "Matroska video (*.mkv)"], "mp4"])
        verify(EditorState.exportInProgress)
        const progress = part("exportProgressDialog")
        tryCompare(progress, "opened", true)
        const cancel = inside(progress, "acceptButton")
        verify(cancel.visible && cancel.activeFocus)
        keyClick(Qt.Key_Return)
        wait(50)
        verify(progress.opened, "Return does not cancel")
        tryVerify(() => EditorState.exportProgress > 0, 60000, "the export reports progress")
        compare(progress.title, "Exporting video")
        verify(!inside(progress, "progressRing").indeterminate)
        screenshot("export-progress-real-running-long.png")

        mouseClick(cancel)
        tryCompare(progress, "visible", false)
        tryCompare(EditorState, "exportInProgress", false, 60000)
        compare(finishedSpy.count, 1)
        compare(finishedSpy.signalArguments[0][0], false)
        compare(EditorState.lastMessage, "Export cancelled")
        compare(EditorState.exportProgress, 0)
        verify(!RealMode.fileExists(path))
        verify(!RealMode.fileExists(path + ".part"))
    }

    // The packaging dialog follows the real job: open while it runs, closed by its end.
    function test_3_packagingShowsItsDialog() {
        const d = part("packageProgressDialog")
        const shown = createTemporaryObject(spyComponent, testCase, { target: d, signalName: "aboutToShow" })
        const path = RealMode.temporaryPath("dialog-package.ornik")
        FileDialogs._saveFileResult = EditorState.fileUrl(path)
        header.packageProject()
        compare(EditorState.packaging, true)
        compare(shown.count, 1)
        packagedSpy.wait(60000)
        compare([packagedSpy.signalArguments[0][0], packagedSpy.signalArguments[0][1]], [true, "Shareable copy ready"])
        compare(EditorState.packaging, false)
        tryCompare(d, "visible", false)
        compare(EditorState.packageProgress, 1)
        verify(RealMode.fileExists(path))
        verify(!d.visible)
    }
}
