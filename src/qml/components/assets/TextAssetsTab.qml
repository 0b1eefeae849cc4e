import QtQuick
import Ornik

// The library's text tab: a title clip from an optional line, an empty or imported subtitle clip, and
// auto captions from the selected clip's speech with inline progress, or a link to what is missing (a
// note on where it goes, without downloads).
// The controller does every edit and the recognition; the tab keeps only the two readiness flags,
// read once at creation and then only when the speech model or the runtime is installed or removed.
Column {
    id: root

    readonly property real contentWidth: width - padding * 2
    property bool whisperReady: false
    property bool runtimeReady: false
    readonly property string captionClipKind: {
        const data = EditorState.selectedClipData
        return data && data.kind ? String(data.kind) : ""
    }
    readonly property bool captionTargetReady: captionClipKind === "video" || captionClipKind === "audio"

    // Read once: a model installed later adds no rows.
    property var _languageRows: []
    readonly property bool _running: EditorState.subtitleGenerating
    readonly property real _progress: EditorState.subtitleGenProgress
    readonly property string _progressText: EditorState.subtitleGenStatus !== ""
        ? EditorState.subtitleGenStatus
        : qsTr("Creating captions… %1%").arg(Math.round(_progress * 100))

    function _openAddonManager(kind) {
        HostWindow.call(root, "openAddonManager", [kind])
    }

    spacing: Theme.spacingLg
    padding: Theme.pagePadding

    Component.onCompleted: {
        runtimeReady = Addons.runtimeAvailable()
        whisperReady = Addons.modelPresent("whisper-model") && runtimeReady
        _languageRows = EditorState.whisperLanguages()
    }

    Connections {
        target: Addons
        function onKindChanged(kind) {
            if (kind !== "whisper-model" && kind !== "onnxruntime")
                return
            root.runtimeReady = Addons.runtimeAvailable()
            root.whisperReady = Addons.modelPresent("whisper-model") && root.runtimeReady
        }
    }

    ThemedTextField {
        id: textClipInput
        objectName: "textClipInput"
        width: root.contentWidth
        placeholderText: qsTr("Enter text (optional)")
        font.family: Theme.fontFamily
    }

    ThemedButton {
        objectName: "addTextButton"
        text: qsTr("Add to timeline")
        variant: "primary"
        glyph: Theme.icons.type
        onClicked: {
            EditorState.addTextClip(textClipInput.text, -1)
            textClipInput.clear()
        }
    }

    ThemedLabel {
        width: root.contentWidth
        text: qsTr("Leave it empty and just add — the clip lands on the preview ready to type. You can always double-click text on the preview to edit it.")
    }

    Rectangle {
        width: root.contentWidth
        height: Theme.borderWidth
        color: Theme.panelBorder
    }

    ThemedLabel {
        width: root.contentWidth
        text: qsTr("Subtitle track — one clip holds many timed captions. Place it on the timeline, trim its length, then add caption lines at each moment in the clip panel.")
    }

    ThemedButton {
        objectName: "addSubtitleButton"
        text: qsTr("Add subtitle clip")
        variant: "secondary"
        glyph: Theme.icons.messageSquare
        onClicked: EditorState.addSubtitleClip(-1)
    }

    ThemedButton {
        objectName: "importSubtitleButton"
        text: qsTr("Import subtitle file")
        variant: "secondary"
        glyph: Theme.icons.upload
        tooltip: qsTr("Import a .srt file as a subtitle clip")
        onClicked: {
            const url = FileDialogs.openFile(qsTr("Import Subtitles"),
                                             [qsTr("SubRip subtitles (*.srt)"), qsTr("All files (*)")])
            // A subtitle file's times are times of the video: its clip starts at 0.
            if (String(url) !== "")
                EditorState.importSubtitleFile(url, 0)
        }
    }

    Rectangle {
        width: root.contentWidth
        height: Theme.borderWidth
        color: Theme.panelBorder
    }

    Text {
        objectName: "captionHeading"
        width: root.contentWidth
        text: qsTr("Add auto caption")
        color: Theme.foreground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeSm)
    }

    ThemedLabel {
        objectName: "captionDescription"
        width: root.contentWidth
        text: root.captionTargetReady ? qsTr("Creates captions from the speech in the selected clip.")
                                      : qsTr("Select a video or audio clip on the timeline first.")
    }

    ThemedComboBox {
        id: captionLanguageBox
        objectName: "captionLanguageBox"
        width: root.contentWidth
        visible: root.whisperReady
        enabled: root.captionTargetReady && !root._running
        model: root._languageRows
        textRole: "label"
        valueRole: "code"
        currentIndex: 0
    }

    ThemedButton {
        objectName: "autoCaptionButton"
        width: root.contentWidth
        text: qsTr("Add auto caption")
        variant: "secondary"
        glyph: Theme.icons.messageSquare
        visible: root.whisperReady && !root._running
        enabled: root.captionTargetReady
        tooltip: root.captionTargetReady ? qsTr("Create captions from the selected clip's speech")
                                         : qsTr("Select a video or audio clip first")
        onClicked: {
            const value = captionLanguageBox.currentValue
            EditorState.generateSubtitlesForClip(EditorState.selectedTrack, EditorState.selectedClip,
                                                 value === undefined || value === null ? "" : String(value))
        }
    }

    Column {
        objectName: "captionProgress"
        width: root.contentWidth
        spacing: Theme.spacingMd
        visible: root.whisperReady && root._running

        Text {
            objectName: "captionProgressText"
            width: parent.width
            text: root._progressText
            color: Theme.panelForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            elide: Text.ElideRight
        }

        Rectangle {
            objectName: "captionProgressTrack"
            width: parent.width
            height: Theme.spacingMd
            radius: height / 2
            color: Theme.panelMuted

            Rectangle {
                objectName: "captionProgressFill"
                width: parent.width * Math.max(0, Math.min(1, root._progress))
                height: parent.height
                radius: parent.radius
                color: Theme.primary

                Behavior on width {
                    NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                }
            }
        }

        ThemedButton {
            objectName: "cancelCaptionButton"
            text: qsTr("Cancel")
            variant: "destructive"
            glyph: Theme.icons.x
            tooltip: qsTr("Stop creating captions")
            onClicked: EditorState.cancelSubtitleGeneration()
        }
    }

    ThemedButton {
        objectName: "captionSetupButton"
        width: root.contentWidth
        variant: "primary"
        glyph: Theme.icons.download
        tooltip: qsTr("Needed for auto captions from speech")
        visible: !root.whisperReady && Addons.downloadsAvailable
        text: root.runtimeReady ? qsTr("Download speech recognition (about 670 MB)") : qsTr("Install AI engine first")
        onClicked: root._openAddonManager(root.runtimeReady ? "whisper-model" : "onnxruntime")
    }

    PlacementNote {
        objectName: "captionPlacement"
        width: root.contentWidth
        visible: !root.whisperReady && !Addons.downloadsAvailable
        kind: "whisper-model"
        runtimeReady: root.runtimeReady
    }
}
