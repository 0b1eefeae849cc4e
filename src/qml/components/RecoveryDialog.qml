import QtQuick
import QtQuick.Controls.Basic
import Ornik

// Offers the work an earlier session left unsaved, as the autosave snapshot found at start-up. Restore
// (also Return or Enter) loads it; New session starts an empty project and deletes the snapshot. It has
// to be answered: Escape and a press outside do nothing. The main window opens it.
ThemedDialog {
    id: control

    readonly property var info: EditorState.recoveryInfo || ({})

    title: qsTr("Unsaved work from last session")
    acceptText: qsTr("Restore")
    rejectText: qsTr("New session")
    rejectVariant: "secondary"
    preferredWidth: 440
    closePolicy: Popup.NoAutoClose

    onAccepted: EditorState.restoreAutosave()
    onRejected: EditorState.discardAutosave()

    contentItem: Column {
        width: control.availableWidth > 0 ? control.availableWidth : 400
        spacing: Theme.spacingXl

        ThemedLabel {
            objectName: "introLabel"
            width: parent.width
            size: "sm"
            text: qsTr("Your last session had unsaved changes. You can restore them or start a new empty session.")
        }

        RecoverySnapshotCard {
            objectName: "snapshotCard"
            width: parent.width
            info: control.info
        }
    }
}
