import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The progress of subtitle generation. It opens and closes itself with the controller's generating
// state; Cancel and Escape close it and stop the job, a press outside does nothing. The outcome is
// reported by the main window's notifications.
ThemedDialog {
    id: control

    title: qsTr("Generating subtitles")
    preferredWidth: 360
    showAccept: false
    rejectText: qsTr("Cancel")
    rejectVariant: "destructive"
    closePolicy: Popup.CloseOnEscape

    Connections {
        target: EditorState
        function onSubtitleGeneratingChanged() {
            if (EditorState.subtitleGenerating)
                control.open()
            else
                control.close()
        }
    }

    onRejected: EditorState.cancelSubtitleGeneration()

    contentItem: Column {
        objectName: "progressContent"
        spacing: Theme.spacing2xl - Theme.spacingXs

        LabelledProgressRing {
            objectName: "progressRing"
            width: parent.width
            value: EditorState.subtitleGenProgress
            indeterminate: EditorState.subtitleGenProgress <= 0
        }

        ThemedLabel {
            objectName: "statusText"
            width: parent.width
            tone: "default"
            size: "sm"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: EditorState.subtitleGenStatus !== "" ? EditorState.subtitleGenStatus : qsTr("Working…")
        }

        ThemedLabel {
            objectName: "hintText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("This can take a few minutes on longer clips.")
        }
    }
}
