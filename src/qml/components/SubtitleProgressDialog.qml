import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The progress of subtitle generation. It opens and closes itself with the controller's generating
// state; Cancel and Escape stop the job. For now a plain frame.
ThemedDialog {
    id: control

    title: qsTr("Creating captions")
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
}
