import QtQuick
import Ornik

// The subtitle editor's header: title, caption count, usage hint, and SRT import and export for the
// edited clip. Outcomes are reported by the controller's status text.
Column {
    id: header

    required property SubtitleEditorState cueState

    spacing: 4

    // The file chosen last, held while the question about the clip's captions is open.
    property url _pendingFile

    // Into a clip that has captions only after asking whether the file replaces them or adds to them.
    function importFile() {
        const url = FileDialogs.openFile(qsTr("Import Subtitles"), [qsTr("SubRip subtitles (*.srt)"), qsTr("All files (*)")])
        if (String(url) === "")
            return
        if (cueState.cues.length === 0) {
            EditorState.importSubtitleFileIntoClip(cueState.trackIndex, cueState.clipIndex, url, false)
            return
        }
        _pendingFile = url
        importQuestion.captionCount = cueState.cues.length
        importQuestion.open()
    }

    function _importPending(addToCaptions) {
        importQuestion.close()
        EditorState.importSubtitleFileIntoClip(cueState.trackIndex, cueState.clipIndex, _pendingFile, addToCaptions)
    }

    function exportFile() {
        const url = FileDialogs.saveFile(qsTr("Export Subtitles"), [qsTr("SubRip subtitles (*.srt)")], "srt")
        if (String(url) !== "")
            EditorState.exportSubtitleFile(cueState.trackIndex, cueState.clipIndex, url)
    }

    Item {
        width: parent.width
        height: titleText.implicitHeight

        Text {
            id: titleText
            objectName: "titleText"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Subtitles")
            color: Theme.panelForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
            font.weight: Font.Medium
        }

        Text {
            objectName: "captionCount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("%1 captions").arg(header.cueState.cues.length)
            color: Theme.mutedForeground
            font.family: Theme.monoFontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
        }
    }

    Text {
        objectName: "hint"
        width: parent.width
        wrapMode: Text.WordWrap
        text: qsTr("Play the timeline — the line on screen lights up. Click any line to jump to it and edit it below.")
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        opacity: 0.8
    }

    Row {
        width: parent.width
        spacing: 6

        ThemedButton {
            objectName: "importButton"
            width: (parent.width - 6) / 2
            text: qsTr("Import")
            variant: "secondary"
            glyph: Theme.icons.upload
            tooltip: qsTr("Read captions from a .srt file")
            onClicked: header.importFile()
        }

        ThemedButton {
            objectName: "exportButton"
            width: (parent.width - 6) / 2
            text: qsTr("Export")
            variant: "secondary"
            glyph: Theme.icons.save
            tooltip: qsTr("Save captions as a .srt file")
            enabled: header.cueState.cues.length > 0
            onClicked: header.exportFile()
        }
    }

    SubtitleImportQuestion {
        id: importQuestion
        objectName: "subtitleImportQuestion"
        onReplaceChosen: header._importPending(false)
        onAddChosen: header._importPending(true)
    }
}
