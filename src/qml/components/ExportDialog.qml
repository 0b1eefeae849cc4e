import QtQuick
import Ornik

// The export settings: output size, video encoder with its rate control and preset, audio encoder and
// bitrate. Every opening reads the lists and defaults from the controller afresh; Export asks for the
// file name and hands the settings to the controller, which runs the export and reports its end.
ThemedDialog {
    id: dialog

    property string scaleId: "source"
    property int targetHeight: 0
    property int videoBitrateKbps: 12000
    property string videoCodecId: "h264"
    property string rateControl: "crf"
    property int crf: 23
    property string videoPreset: "medium"
    property string audioCodecId: "aac"
    property int audioBitrateKbps: 192
    property bool advancedOpen: false
    property var videoCodecs: []
    property var audioCodecs: []
    property var scaleOptions: []
    property var currentVideoCodec: ({})
    property var currentAudioCodec: ({})
    // Export was chosen; the save dialog follows once this dialog has closed.
    property bool _exportPending: false

    // Flags of the current rows; a missing field counts as false.
    readonly property bool videoLossless: !!currentVideoCodec.lossless
    readonly property bool videoSupportsCrf: !!currentVideoCodec.supportsCrf
    readonly property bool videoSupportsBitrate: !!currentVideoCodec.supportsBitrate
    readonly property bool videoSupportsPreset: !!currentVideoCodec.supportsPreset
    readonly property bool audioLossless: !!currentAudioCodec.lossless
    readonly property var videoPresetList: currentVideoCodec.presets ? currentVideoCodec.presets : []

    function openDialog() {
        _exportPending = false
        videoCodecs = EditorState.exportVideoCodecs()
        audioCodecs = EditorState.exportAudioCodecs()
        scaleOptions = EditorState.exportScaleOptions()
        const defaults = EditorState.exportDefaultSettings()
        // A missing, empty or zero value takes the fallback.
        const pick = (key, fallback) => defaults[key] ? defaults[key] : fallback
        videoCodecId = firstAvailableId(videoCodecs, pick("videoCodecId", "h264"))
        audioCodecId = firstAvailableId(audioCodecs, pick("audioCodecId", "aac"))
        rateControl = pick("rateControl", "crf")
        crf = pick("crf", 23)
        videoBitrateKbps = pick("videoBitrateKbps", 12000)
        videoPreset = pick("videoPreset", "medium")
        audioBitrateKbps = pick("audioBitrateKbps", 192)
        advancedOpen = false
        if (scaleOptions.length > 0)
            chooseScale(scaleOptions[0])
        else {
            scaleId = "source"
            targetHeight = 0
        }
        applyVideoCodecDefaults(codecById(videoCodecs, videoCodecId))
        refreshCodecMeta()
        syncComboIndices()
        open()
    }

    function codecById(list, id) {
        const row = (list || []).find(entry => entry.id === id)
        return row !== undefined ? row : null
    }

    function firstAvailableId(list, preferred) {
        const row = codecById(list, preferred)
        if (row && row.available)
            return preferred
        const first = (list || []).find(entry => entry.available)
        return first !== undefined ? first.id : preferred
    }

    function applyVideoCodecDefaults(codec) {
        if (!codec)
            return
        if (codec.defaultCrf !== undefined)
            crf = codec.defaultCrf
        if (codec.defaultPreset)
            videoPreset = codec.defaultPreset
        if (codec.lossless)
            rateControl = "crf"
        else if (!codec.supportsCrf && codec.supportsBitrate)
            rateControl = "bitrate"
        else if (codec.supportsCrf)
            rateControl = "crf"
    }

    function refreshCodecMeta() {
        currentVideoCodec = codecById(videoCodecs, videoCodecId) || ({})
        currentAudioCodec = codecById(audioCodecs, audioCodecId) || ({})
        if (videoLossless)
            rateControl = "crf"
        else if (!videoSupportsCrf && videoSupportsBitrate)
            rateControl = "bitrate"
        else if (videoSupportsCrf && rateControl !== "bitrate")
            rateControl = "crf"
    }

    // The combos show the state; while presets are offered, `videoPreset` is made one of them.
    function syncComboIndices() {
        videoCodecCombo.currentIndex = Math.max(0, videoCodecCombo.indexOfValue(videoCodecId))
        audioGrid.codecCombo.currentIndex = Math.max(0, audioGrid.codecCombo.indexOfValue(audioCodecId))
        if (!videoSupportsPreset || videoPresetList.length === 0)
            return
        let index = videoPresetList.indexOf(videoPreset)
        if (index < 0)
            index = Math.max(0, videoPresetList.indexOf(currentVideoCodec.defaultPreset))
        presetCombo.currentIndex = index
        videoPreset = videoPresetList[index]
    }

    function buildSettings() {
        return {
            targetHeight: targetHeight,
            videoCodecId: videoCodecId,
            rateControl: videoLossless ? "crf" : rateControl,
            crf: crf,
            videoBitrateKbps: videoBitrateKbps,
            videoPreset: videoPreset,
            audioCodecId: audioCodecId,
            audioBitrateKbps: audioBitrateKbps
        }
    }

    function chooseScale(option) {
        scaleId = option.id
        targetHeight = option.targetHeight
        if (option.videoBitrateKbps)
            videoBitrateKbps = option.videoBitrateKbps
    }

    // A keyboard choice can land on a row the list greys out: the combo goes back to the current codec.
    function chooseVideoCodec(index) {
        const row = index >= 0 && index < videoCodecs.length ? videoCodecs[index] : null
        if (!row || !row.available) {
            videoCodecCombo.currentIndex = Math.max(0, videoCodecCombo.indexOfValue(videoCodecId))
            return
        }
        videoCodecId = row.id
        applyVideoCodecDefaults(row)
        refreshCodecMeta()
        syncComboIndices()
    }

    function chooseAudioCodec(index) {
        const row = index >= 0 && index < audioCodecs.length ? audioCodecs[index] : null
        if (!row || !row.available) {
            audioGrid.codecCombo.currentIndex = Math.max(0, audioGrid.codecCombo.indexOfValue(audioCodecId))
            return
        }
        audioCodecId = row.id
        refreshCodecMeta()
    }

    title: qsTr("Export video")
    acceptText: qsTr("Export")
    acceptVariant: "primary"
    rejectVariant: "secondary"
    preferredWidth: Theme.dialogWidthLg

    // The preferred container only orders the filters and picks the suffix; the controller takes the
    // format from the name the user accepts, and reports a refusal through its status message.
    function askForFileAndExport() {
        const container = EditorState.exportPreferredContainer(videoCodecId, audioCodecId)
        const filters = EditorState.exportSaveFilters(container)
        const suffix = EditorState.exportDefaultSuffix(container)
        const url = FileDialogs.saveFile(qsTr("Export Video"), filters, suffix)
        if (String(url) === "") {
            Toasts.info(qsTr("Export cancelled."))
            return
        }
        EditorState.exportWithSettings(url, buildSettings())
        Toasts.startJob("export", EditorState.lastMessage, "info", qsTr("Export started…"))
    }

    // The modal save dialog blocks this window; asked while the frame still fades out, it would leave
    // the frame's last picture standing behind it.
    onAccepted: _exportPending = true
    onClosed: {
        if (!_exportPending)
            return
        _exportPending = false
        askForFileAndExport()
    }

    // A child of the frame's content item rather than its deferred contentItem, so the parts may hold ids.
    Column {
        objectName: "exportContent"
        width: parent.width
        spacing: Theme.spacingXl

        ThemedLabel {
            objectName: "intro"
            width: parent.width
            size: "sm"
            wrapMode: Text.WordWrap
            text: qsTr("Saves what you see in the preview. Pick a size — the picture shape stays the same.")
        }

        ThemedLabel {
            objectName: "downscaleLabel"
            text: qsTr("Downscale")
        }

        ExportScaleChips {
            objectName: "scaleChips"
            width: parent.width
            options: dialog.scaleOptions
            selectedId: dialog.scaleId
            onChosen: (option) => dialog.chooseScale(option)
        }

        ExportDisclosureRow {
            objectName: "advancedToggle"
            width: parent.width
            text: qsTr("Advanced")
            open: dialog.advancedOpen
            onToggled: dialog.advancedOpen = !dialog.advancedOpen
        }

        Column {
            objectName: "advancedSection"
            width: parent.width
            spacing: Theme.spacingXl
            visible: dialog.advancedOpen
            height: visible ? implicitHeight : 0
            clip: true

            Column {
                width: parent.width
                spacing: Theme.spacingSm

                ThemedLabel {
                    size: "sm"
                    text: qsTr("Video encoder")
                }

                ThemedComboBox {
                    id: videoCodecCombo
                    objectName: "videoCodecCombo"
                    width: parent.width
                    textRole: "label"
                    valueRole: "id"
                    model: dialog.videoCodecs
                    onActivated: (index) => dialog.chooseVideoCodec(index)
                }
            }

            ExportRateControl {
                objectName: "rateControl"
                width: parent.width
                visible: !dialog.videoLossless
                rateControl: dialog.rateControl
                crf: dialog.crf
                videoBitrateKbps: dialog.videoBitrateKbps
                supportsCrf: dialog.videoSupportsCrf
                supportsBitrate: dialog.videoSupportsBitrate
                onRateControlChosen: (mode) => dialog.rateControl = mode
                onCrfChosen: (value) => dialog.crf = value
                onBitrateChosen: (kbps) => dialog.videoBitrateKbps = kbps
            }

            Column {
                objectName: "presetBlock"
                width: parent.width
                spacing: Theme.spacingSm
                visible: dialog.videoSupportsPreset && dialog.videoPresetList.length > 0

                ThemedLabel {
                    size: "sm"
                    text: qsTr("Preset")
                }

                ThemedComboBox {
                    id: presetCombo
                    objectName: "presetCombo"
                    width: parent.width
                    model: dialog.videoPresetList
                    onActivated: (index) => {
                        if (index >= 0 && index < dialog.videoPresetList.length)
                            dialog.videoPreset = dialog.videoPresetList[index]
                    }
                }
            }

            ExportAudioGrid {
                id: audioGrid
                objectName: "audioGrid"
                width: parent.width
                codecs: dialog.audioCodecs
                lossless: dialog.audioLossless
                audioBitrateKbps: dialog.audioBitrateKbps
                onCodecActivated: (index) => dialog.chooseAudioCodec(index)
                onBitrateChosen: (kbps) => dialog.audioBitrateKbps = kbps
            }
        }
    }
}
