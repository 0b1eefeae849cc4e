import QtQuick
import QtQuick.Controls.Basic
import Ornik

// Offers the work an earlier session left unsaved: Restore (also Enter) brings it back, New session
// starts afresh. It has to be answered: Escape and a press outside do nothing.
ThemedDialog {
    id: control

    readonly property var _info: EditorState.recoveryInfo || {}

    title: qsTr("Unsaved work from last session")
    acceptText: qsTr("Restore")
    rejectText: qsTr("New session")
    closePolicy: Popup.NoAutoClose

    contentItem: Column {
        spacing: Theme.spacingMd

        ThemedLabel {
            objectName: "recoveryName"
            width: control.availableWidth
            size: "sm"
            tone: "default"
            textFormat: Text.PlainText
            text: control._info.projectName ? control._info.projectName : qsTr("Untitled project")
        }
        ThemedLabel {
            width: control.availableWidth
            textFormat: Text.PlainText
            text: qsTr("Auto-saved: %1").arg(control._info.savedAt || "")
        }
        ThemedLabel {
            width: control.availableWidth
            textFormat: Text.PlainText
            text: control._info.originalPath || ""
            visible: text !== ""
        }
    }

    onAccepted: EditorState.restoreAutosave()
    onRejected: EditorState.discardAutosave()
}
