import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The progress of writing a shareable copy. It opens and closes itself with the controller's packaging
// state; Cancel and Escape cancel the job, a press outside does nothing. Modal, so that the timeline
// does not change under the writer.
ThemedDialog {
    id: control

    title: qsTr("Preparing shareable copy")
    preferredWidth: 360
    showAccept: false
    rejectText: qsTr("Cancel")
    rejectVariant: "destructive"
    closePolicy: Popup.CloseOnEscape

    Connections {
        target: EditorState
        function onPackagingChanged() {
            if (EditorState.packaging)
                control.open()
            else
                control.close()
        }
    }

    onRejected: EditorState.cancelPackage()

    contentItem: Column {
        objectName: "progressContent"
        spacing: Theme.spacing2xl - Theme.spacingXs

        LabelledProgressRing {
            objectName: "progressRing"
            width: parent.width
            value: EditorState.packageProgress
            indeterminate: EditorState.packageProgress <= 0
        }

        ThemedLabel {
            objectName: "progressText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Copying your media into one file so it opens on any computer.")
        }
    }
}
