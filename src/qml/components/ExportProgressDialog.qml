import QtQuick
import Ornik

// The progress of a running export, read from the controller. "Cancel export" raises the controller's
// cancel flag and closes; Close, Escape and a press outside only put the dialog away while the export
// goes on. Left open past the end, it shows the outcome's ring (100 % or 0 %) and only Close. The ring
// changes only by whole percents, so the window draws little while an export runs.
ThemedDialog {
    id: control

    function openDialog() {
        open()
    }

    title: EditorState.exportInProgress ? qsTr("Exporting video") : qsTr("Export")
    preferredWidth: Theme.dialogWidthSm
    acceptText: qsTr("Cancel export")
    acceptVariant: "destructive"
    showAccept: EditorState.exportInProgress
    acceptOnReturn: false
    rejectText: qsTr("Close")
    rejectVariant: "secondary"

    onAccepted: {
        if (EditorState.exportInProgress)
            EditorState.cancelExport()
    }

    contentItem: Column {
        objectName: "progressContent"
        spacing: Theme.spacing2xl

        // The whole percent, unswept: the ring paints once for each percent an export makes.
        LabelledProgressRing {
            objectName: "progressRing"
            width: parent.width
            value: Math.round(EditorState.exportProgress * 100) / 100
            indeterminate: EditorState.exportInProgress && EditorState.exportProgress <= 0
            eased: false
        }

        ThemedLabel {
            objectName: "progressText"
            width: parent.width
            size: "sm"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: EditorState.exportInProgress ? qsTr("Rendering your video. Close to keep editing, or cancel to stop.")
                                               : qsTr("Export finished.")
        }
    }
}
