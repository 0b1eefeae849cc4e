import QtQuick
import Ornik

// The progress dialog of a running export. For now a plain frame: opening only; `closed` comes from
// the frame after it has closed, whichever way.
ThemedDialog {
    function openDialog() {
        open()
    }

    title: EditorState.exportInProgress ? qsTr("Exporting video") : qsTr("Export")
    showAccept: false
    rejectText: qsTr("Close")
}
