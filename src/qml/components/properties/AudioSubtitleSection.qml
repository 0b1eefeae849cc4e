import QtQuick
import Ornik

// The caption part of the audio tab: a language box and "Create captions from speech" once a speech
// model (an add-on or a model folder) and the AI engine are there, else one button that opens the
// add-on manager on what is missing, the engine first, or, without downloads, a note that says where it
// goes. The checks and the language list are taken when the section is made; the checks are taken again
// on the add-on manager's kindChanged for "whisper-model" or "onnxruntime".
Column {
    id: section

    property bool whisperReady: false
    property bool runtimeReady: false

    spacing: Theme.spacingXl

    // Button text while a caption job runs: its progress in whole percent, halves up.
    readonly property string _progressText: qsTr("Creating captions… %1%")
                                            .arg(Math.round(EditorState.subtitleGenProgress * 100))

    function _refreshReadiness() {
        runtimeReady = Addons.runtimeAvailable()
        whisperReady = Addons.modelPresent("whisper-model") && runtimeReady
    }

    function _create() {
        const code = languageBox.currentIndex >= 0 ? languageBox.currentValue : undefined
        const language = code !== undefined && code !== null ? String(code) : ""
        EditorState.generateSubtitlesForClip(EditorState.selectedTrack, EditorState.selectedClip, language)
    }

    function _openAddonManager() {
        HostWindow.call(section, "openAddonManager", [section.runtimeReady ? "whisper-model" : "onnxruntime"])
    }

    Component.onCompleted: _refreshReadiness()

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "whisper-model" || kind === "onnxruntime")
                section._refreshReadiness()
        }
    }

    InspectorCaption {
        objectName: "subtitleCaption"
        text: qsTr("Auto subtitles")
    }

    ThemedComboBox {
        id: languageBox
        objectName: "subtitleLanguageBox"
        width: section.width
        visible: section.whisperReady
        enabled: !EditorState.subtitleGenerating
        textRole: "label"
        valueRole: "code"
        // Taken once: the list has no change notice.
        Component.onCompleted: {
            model = EditorState.whisperLanguages()
            currentIndex = 0
        }
    }

    ThemedButton {
        objectName: "createCaptionsButton"
        width: section.width
        visible: section.whisperReady
        enabled: !EditorState.subtitleGenerating
        text: EditorState.subtitleGenerating ? section._progressText : qsTr("Create captions from speech")
        onClicked: section._create()
    }

    ThemedButton {
        objectName: "installWhisperButton"
        width: section.width
        visible: !section.whisperReady && Addons.downloadsAvailable
        variant: "primary"
        text: section.runtimeReady ? qsTr("Download speech recognition (about 670 MB)") : qsTr("Install AI engine first")
        onClicked: section._openAddonManager()
    }

    PlacementNote {
        objectName: "whisperPlacement"
        width: section.width
        visible: !section.whisperReady && !Addons.downloadsAvailable
        kind: "whisper-model"
        runtimeReady: section.runtimeReady
    }
}
