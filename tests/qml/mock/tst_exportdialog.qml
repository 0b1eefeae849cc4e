import QtQuick
import QtTest
import Ornik
import OrnikTest

// The export dialog on the mock controller: what an opening reads, the codec bookkeeping, the chips
// and fields, and what Export hands to the file dialog and the controller.
TestCase {
    id: testCase
    name: "ExportDialog"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    readonly property int desktopDark: 2
    // The mock's own answers, restored after each test.
    property var mockVideoCodecs: []
    property var mockAudioCodecs: []
    property var mockScaleOptions: []
    property var mockDefaults: ({})

    Rectangle {
        anchors.fill: parent
        color: Theme.appBackground
    }

    ExportDialog {
        id: dialog
    }

    function initTestCase() {
        mockVideoCodecs = EditorState._exportVideoCodecs
        mockAudioCodecs = EditorState._exportAudioCodecs
        mockScaleOptions = EditorState._exportScaleOptions
        mockDefaults = EditorState._exportDefaults
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        EditorState._calls = []
        FileDialogs._calls = []
        FileDialogs._saveFileResult = ""
        Toasts.clear()
    }

    function cleanup() {
        if (dialog.visible) {
            dialog.close()
            tryCompare(dialog, "visible", false)
        }
        EditorState._exportVideoCodecs = mockVideoCodecs
        EditorState._exportAudioCodecs = mockAudioCodecs
        EditorState._exportScaleOptions = mockScaleOptions
        EditorState._exportDefaults = mockDefaults
    }

    function openIt(unfold) {
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))
        if (unfold) {
            mouseClick(part("advancedToggle"))
            compare(dialog.advancedOpen, true)
            waitForRendering(dialog.contentItem)
        }
    }
    function part(name) {
        return findChild(dialog.contentItem, name)
    }
    function footerButton(name) {
        return findChild(dialog.footer, name)
    }
    // What a pick from the open list does: the combo moves, then reports the activation.
    function pick(comboName, index) {
        const combo = part(comboName)
        combo.currentIndex = index
        combo.activated(index)
    }
    function chooseVideo(id) {
        pick("videoCodecCombo", dialog.videoCodecs.findIndex(row => row.id === id))
        compare(dialog.videoCodecId, id)
    }
    function chooseAudio(id) {
        pick("audioCodecCombo", dialog.audioCodecs.findIndex(row => row.id === id))
        compare(dialog.audioCodecId, id)
    }
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Tab)
    }
    function lastToast() {
        return Toasts.model.count > 0 ? Toasts.model.get(Toasts.model.count - 1).message : ""
    }
    function chipTexts() {
        const chips = []
        const row = part("scaleChips")
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].objectName.startsWith("scaleChip_"))
                chips.push(row.children[i].text)
        }
        return chips
    }
    function settingKeys(settings) {
        return Object.keys(settings).sort()
    }

    function test_openingReadsTheDefaults() {
        openIt(false)
        const chips = part("scaleChips")
        compare(chipTexts(), ["Same as project · 1920×1080", "720p · 1280×720", "480p · 852×480"])
        verify(findChild(chips, "scaleChip_source").selected)
        verify(!findChild(chips, "scaleChip_720p").selected)
        compare(findChild(chips, "scaleChip_480p").tooltip, "Export at 852×480")
        compare([dialog.scaleId, dialog.targetHeight, dialog.videoBitrateKbps], ["source", 0, 16000])
        compare([dialog.videoCodecId, dialog.crf, dialog.videoPreset, dialog.rateControl], ["h264", 23, "medium", "crf"])
        compare([dialog.audioCodecId, dialog.audioBitrateKbps], ["aac", 192])
        compare(dialog.advancedOpen, false)
        compare(part("advancedSection").height, 0)
        compare(dialog.title, "Export video")
        compare([footerButton("acceptButton").text, footerButton("acceptButton").variant], ["Export", "primary"])
        compare([footerButton("rejectButton").text, footerButton("rejectButton").variant], ["Cancel", "secondary"])
        compare(dialog.width, Theme.dialogWidthLg)
        compare(part("intro").text, "Saves what you see in the preview. Pick a size — the picture shape stays the same.")

        mouseClick(part("advancedToggle"))
        compare(dialog.advancedOpen, true)
        tryCompare(findChild(part("advancedToggle"), "chevron"), "rotation", 90)
        compare(part("advancedToggle").Accessible.checked, true)
        verify(part("advancedSection").height > 200)
        compare(part("videoCodecCombo").currentText, "H.264 (x264)")
        compare(part("presetCombo").currentText, "medium")
        compare(part("audioCodecCombo").currentText, "AAC")
        compare(part("crfLabel").text, "RF 23")
        verify(part("crfToggle").checked && !part("bitrateToggle").checked)
        compare(part("audioBitrateField").text, "192")
        mouseClick(part("advancedToggle"))
        compare(dialog.advancedOpen, false)
        tryCompare(findChild(part("advancedToggle"), "chevron"), "rotation", 0)
    }

    function test_videoCodec_data() {
        const x264 = ["ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow"]
        const lossless = { rateShown: false, rateControl: "crf", crf: 0, presets: [] }
        const bitrateOnly = { rateShown: true, rateControl: "bitrate", crf: 0, presets: [] }
        return [
            Object.assign({ tag: "FFV1", id: "ffv1" }, lossless),
            Object.assign({ tag: "ProRes", id: "prores" }, lossless),
            Object.assign({ tag: "MPEG-4", id: "mpeg4" }, bitrateOnly),
            Object.assign({ tag: "MPEG-2", id: "mpeg2" }, bitrateOnly),
            Object.assign({ tag: "DNxHR", id: "dnxhr" }, bitrateOnly),
            Object.assign({ tag: "DNxHR 10-bit", id: "dnxhr_10" }, bitrateOnly),
            Object.assign({ tag: "Theora", id: "theora" }, bitrateOnly),
            { tag: "AV1 (SVT)", id: "av1_svt", rateShown: true, rateControl: "crf", crf: 35, preset: "6",
              presets: ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"] },
            { tag: "VP9", id: "vp9", rateShown: true, rateControl: "crf", crf: 32, preset: "4",
              presets: ["0", "1", "2", "3", "4", "5", "6", "7", "8"] },
            { tag: "H.265", id: "h265", rateShown: true, rateControl: "crf", crf: 28, preset: "medium", presets: x264 },
        ]
    }
    function test_videoCodec(row) {
        openIt(true)
        chooseVideo(row.id)
        compare(part("videoCodecCombo").currentValue, row.id)
        compare(part("rateControl").visible, row.rateShown)
        compare(dialog.crf, row.crf)
        compare(dialog.rateControl, row.rateControl)
        const settings = dialog.buildSettings()
        compare(settings.rateControl, row.rateControl)
        compare(settings.crf, row.crf)
        compare(dialog.videoPresetList, row.presets)
        compare(part("presetBlock").visible, row.presets.length > 0)
        if (row.presets.length > 0) {
            compare(dialog.videoPreset, row.preset)
            compare(part("presetCombo").currentText, row.preset)
            compare(part("presetCombo").count, row.presets.length)
        } else {
            compare(dialog.videoPreset, "medium", "the last preset is kept")
        }
        if (row.rateControl === "bitrate") {
            verify(part("bitrateToggle").checked && part("bitrateToggle").enabled)
            verify(!part("crfToggle").checked && !part("crfToggle").enabled)
            verify(part("bitrateBlock").visible)
            verify(!part("qualityBlock").visible)
            compare(part("videoBitrateField").text, "16000")
        } else if (row.rateShown) {
            verify(part("qualityBlock").visible && !part("bitrateBlock").visible)
            compare(part("crfLabel").text, "RF " + row.crf)
            compare(part("crfSlider").value, row.crf)
        }
    }

    // A bitrate choice survives an audio change and gives way to a new video codec's quality mode.
    function test_rateControlAcrossCodecChanges() {
        openIt(true)
        const crfToggle = part("crfToggle")
        const bitrateToggle = part("bitrateToggle")
        mouseClick(crfToggle)
        verify(crfToggle.checked, "a click on the checked mode keeps it checked")
        compare(dialog.rateControl, "crf")
        mouseClick(bitrateToggle)
        compare(dialog.rateControl, "bitrate")
        verify(bitrateToggle.checked && !crfToggle.checked)
        verify(part("bitrateBlock").visible && !part("qualityBlock").visible)
        verify(part("presetBlock").visible)

        chooseAudio("opus")
        compare(dialog.rateControl, "bitrate")
        compare(part("presetCombo").currentText, "medium")

        chooseVideo("h265")
        compare([dialog.rateControl, dialog.crf, dialog.videoPreset], ["crf", 28, "medium"])
        verify(crfToggle.checked && !bitrateToggle.checked)
        compare(part("crfLabel").text, "RF 28")
    }

    function test_lastPresetIsSentForACodecWithoutPresets() {
        openIt(true)
        pick("presetCombo", 2)
        compare(dialog.videoPreset, "veryfast")
        chooseVideo("mpeg4")
        verify(!part("presetBlock").visible)
        compare(dialog.buildSettings().videoPreset, "veryfast")
        chooseVideo("vp9")
        compare(dialog.videoPreset, "4")
    }

    function test_greyedRowIsRefusedFromTheKeyboard() {
        EditorState._exportVideoCodecs = mockVideoCodecs.map(row => row.id === "h264_10"
            ? Object.assign({}, row, { available: false }) : row)
        openIt(true)
        const combo = part("videoCodecCombo")
        compare(combo.currentValue, "h264")
        combo.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(combo.currentValue, "h264")
        compare(dialog.videoCodecId, "h264")
        keyClick(Qt.Key_Up)
        compare(combo.currentValue, "ffv1")
        compare(dialog.videoCodecId, "ffv1")
    }

    function test_missingRows_data() {
        const unavailable = mockVideoCodecs.map(row => Object.assign({}, row, { available: false }))
        return [
            // Nothing available: the defaults' codec stays, with its row's flags.
            { tag: "no encoder available", codecs: unavailable, defaults: mockDefaults, id: "h264", rateControl: "crf",
              crf: 23, crfEnabled: true, bitrateEnabled: true, presetShown: true },
            // No row at all: every flag false, nothing under the toggles, the mode kept.
            { tag: "no row", codecs: [], defaults: { rateControl: "bitrate" }, id: "h264", rateControl: "bitrate",
              crf: 23, crfEnabled: false, bitrateEnabled: false, presetShown: false },
        ]
    }
    function test_missingRows(row) {
        EditorState._exportVideoCodecs = row.codecs
        EditorState._exportDefaults = row.defaults
        openIt(true)
        compare([dialog.videoCodecId, dialog.rateControl, dialog.crf], [row.id, row.rateControl, row.crf])
        compare([part("crfToggle").enabled, part("bitrateToggle").enabled], [row.crfEnabled, row.bitrateEnabled])
        compare(part("presetBlock").visible, row.presetShown)
        if (!row.crfEnabled) {
            verify(!part("qualityBlock").visible && !part("bitrateBlock").visible)
            compare(dialog.currentVideoCodec, {})
            // The empty defaults map takes every fallback.
            compare([dialog.audioCodecId, dialog.videoPreset, dialog.audioBitrateKbps], ["aac", "medium", 192])
        }
        compare(dialog.buildSettings().videoCodecId, row.id)
    }

    function test_scaleChips() {
        openIt(false)
        mouseClick(findChild(part("scaleChips"), "scaleChip_720p"))
        compare([dialog.scaleId, dialog.targetHeight, dialog.videoBitrateKbps], ["720p", 720, 8000])
        verify(findChild(part("scaleChips"), "scaleChip_720p").selected)
        verify(!findChild(part("scaleChips"), "scaleChip_source").selected)
        compare(dialog.buildSettings().targetHeight, 720)
        dialog.close()
        tryCompare(dialog, "visible", false)

        // A row without a suggestion keeps the bitrate.
        EditorState._exportScaleOptions = [
            { id: "source", label: "Same as project · 640×360", targetHeight: 0, width: 640, height: 360, videoBitrateKbps: 0 },
            { id: "x", label: "Odd · 320×180", targetHeight: 180, width: 320, height: 180, videoBitrateKbps: 0 }
        ]
        openIt(false)
        compare(dialog.videoBitrateKbps, 12000)
        mouseClick(findChild(part("scaleChips"), "scaleChip_x"))
        compare([dialog.scaleId, dialog.targetHeight, dialog.videoBitrateKbps], ["x", 180, 12000])
        dialog.close()
        tryCompare(dialog, "visible", false)

        EditorState._exportScaleOptions = []
        openIt(false)
        compare(chipTexts(), [])
        compare([dialog.scaleId, dialog.targetHeight, dialog.videoBitrateKbps], ["source", 0, 12000])
    }

    function test_audioCodecKeepsItsBitrate() {
        openIt(true)
        typeInto(part("audioBitrateField"), "256")
        compare(dialog.audioBitrateKbps, 256)
        chooseAudio("mp3")
        compare(dialog.audioBitrateKbps, 256)
        verify(part("audioBitrateColumn").visible)
        chooseAudio("flac")
        verify(!part("audioBitrateColumn").visible)
        const settings = dialog.buildSettings()
        compare([settings.audioCodecId, settings.audioBitrateKbps], ["flac", 256])
    }

    function test_videoBitrateEntry_data() {
        return [
            { tag: "below the range", typed: "50", value: 100, error: "Allowed range: 100 – 100000 kbps" },
            { tag: "off the step", typed: "12345", value: 12345, error: "" },
        ]
    }
    function test_videoBitrateEntry(row) {
        openIt(true)
        mouseClick(part("bitrateToggle"))
        const field = part("videoBitrateField")
        // A flash of the previous row lasts 2200 ms.
        tryCompare(field, "errorText", "", 5000)
        typeInto(field, row.typed)
        compare(dialog.videoBitrateKbps, row.value)
        compare(field.text, String(row.value))
        compare(field.errorText, row.error)
        // The field follows the state again when a chip changes it.
        mouseClick(findChild(part("scaleChips"), "scaleChip_480p"))
        compare(field.text, "4000")
    }

    function test_crfSliderAndItsTooltip() {
        openIt(true)
        const slider = part("crfSlider")
        const tip = findChild(slider, "valueToolTip")
        mousePress(slider.handle, slider.handle.width / 2, slider.handle.height / 2)
        mouseMove(slider, slider.width * 0.8, slider.height / 2)
        tryVerify(() => dialog.crf > 35, 5000, "crf " + dialog.crf)
        compare(tip.text, "RF " + dialog.crf)
        compare(part("crfLabel").text, "RF " + dialog.crf)
        verify(tip.visible)
        mouseRelease(slider, slider.width * 0.8, slider.height / 2)
        compare(dialog.buildSettings().crf, dialog.crf)
        verify(Number.isInteger(dialog.crf))
    }

    function test_reopeningStartsAgain() {
        openIt(true)
        mouseClick(findChild(part("scaleChips"), "scaleChip_480p"))
        chooseVideo("vp9")
        mouseClick(part("bitrateToggle"))
        typeInto(part("videoBitrateField"), "900")
        pick("presetCombo", 7)
        chooseAudio("flac")
        dialog.close()
        tryCompare(dialog, "visible", false)

        openIt(false)
        compare(dialog.advancedOpen, false)
        compare(dialog.buildSettings(), { targetHeight: 0, videoCodecId: "h264", rateControl: "crf", crf: 23,
                                          videoBitrateKbps: 16000, videoPreset: "medium", audioCodecId: "aac",
                                          audioBitrateKbps: 192 })
        mouseClick(part("advancedToggle"))
        compare([part("videoCodecCombo").currentText, part("presetCombo").currentText, part("audioCodecCombo").currentText],
                ["H.264 (x264)", "medium", "AAC"])
        verify(part("crfToggle").checked && part("qualityBlock").visible)
        verify(findChild(part("scaleChips"), "scaleChip_source").selected)
    }

    function test_exportAsksForAFileThenStarts_data() {
        return [
            { tag: "H.264 with AAC", video: "h264", audio: "aac", filters: ["MP4 video (*.mp4)", "Matroska video (*.mkv)"], suffix: "mp4" },
            { tag: "VP9 with Opus", video: "vp9", audio: "opus", filters: ["WebM video (*.webm)"], suffix: "webm" },
            { tag: "H.265 10-bit", video: "h265_10", audio: "aac", filters: ["Matroska video (*.mkv)", "MP4 video (*.mp4)"], suffix: "mkv" },
        ]
    }
    function test_exportAsksForAFileThenStarts(row) {
        openIt(true)
        chooseVideo(row.video)
        chooseAudio(row.audio)
        FileDialogs._saveFileResult = "file:///tmp/out." + row.suffix
        mouseClick(footerButton("acceptButton"))
        compare(FileDialogs._calls.length, 0, "the save dialog waits for this one to close")
        tryVerify(() => FileDialogs._calls.length === 1, 5000)
        compare(dialog.visible, false)
        compare(FileDialogs._calls[0].args, ["Export Video", row.filters, row.suffix])
        const starts = EditorState._callsNamed("exportWithSettings")
        compare(starts.length, 1)
        compare(String(starts[0].args[0]), "file:///tmp/out." + row.suffix)
        const settings = starts[0].args[1]
        compare(settingKeys(settings), ["audioBitrateKbps", "audioCodecId", "crf", "rateControl", "targetHeight",
                                        "videoBitrateKbps", "videoCodecId", "videoPreset"])
        compare([settings.videoCodecId, settings.audioCodecId], [row.video, row.audio])
        compare(lastToast(), "Export started…")
    }

    function test_cancelledSaveDialogStartsNothing() {
        openIt(false)
        keyClick(Qt.Key_Return)
        tryVerify(() => FileDialogs._calls.length === 1, 5000, "Return exports")
        compare(dialog.visible, false)
        compare(EditorState._callsNamed("exportWithSettings").length, 0)
        compare(lastToast(), "Export cancelled.")
    }

    function test_escapeAndOutsideCloseWithoutExporting_data() {
        return [{ tag: "Escape", key: true }, { tag: "press outside", key: false }]
    }
    function test_escapeAndOutsideCloseWithoutExporting(row) {
        openIt(true)
        if (row.key)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, 10, 10)
        tryCompare(dialog, "visible", false)
        compare(FileDialogs._calls.length, 0)
        compare(EditorState._callsNamed("exportWithSettings").length, 0)
        compare(Toasts.model.count, 0)
    }

    function test_screenshot() {
        openIt(true)
        chooseAudio("opus")
        wait(Theme.durationBase + 60)
        waitForRendering(testCase)
        const image = grabImage(testCase)
        image.save(TestEnvironment.artifactPath("export-dialog-advanced.png"))
    }
}
