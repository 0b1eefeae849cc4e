import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The prompt in front of an action that would replace a project with unsaved changes: Don't Save at
// the left, Cancel and Save at the right. Return and Enter choose Save, Escape rejects, a press outside
// does nothing; Save has the focus once open. The owner runs or drops its pending action.
ThemedDialog {
    id: control

    signal saveChosen()
    signal discardChosen()

    // The Save button, which takes the focus once open (set by the button itself: the deferred content
    // holds no ids).
    property Item _defaultButton: null

    function openDialog() {
        open()
    }

    title: qsTr("Unsaved changes")
    preferredWidth: 440
    showFooter: false
    showAccept: false
    showReject: false
    acceptOnReturn: false
    closePolicy: Popup.CloseOnEscape

    // Runs after the frame's own focus step; the keyboard reason shows the focus ring on the default.
    onOpened: {
        if (_defaultButton)
            _defaultButton.forceActiveFocus(Qt.TabFocusReason)
    }

    contentItem: Column {
        spacing: Theme.spacing2xl

        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: control.visible
            onActivated: control.saveChosen()
        }

        ThemedLabel {
            objectName: "message"
            width: parent.width
            size: "sm"
            // Project names come from files made elsewhere: never read as markup.
            textFormat: Text.PlainText
            text: qsTr("“%1” has unsaved changes. Save before continuing?")
                      .arg(EditorState.projectName !== "" ? EditorState.projectName : qsTr("Untitled project"))
        }

        Item {
            width: parent.width
            height: childrenRect.height

            ThemedButton {
                objectName: "discardButton"
                anchors.left: parent.left
                text: qsTr("Don't Save")
                variant: "destructive"
                onClicked: control.discardChosen()
            }

            Row {
                anchors.right: parent.right
                spacing: Theme.spacingLg

                ThemedButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    variant: "secondary"
                    onClicked: control.reject()
                }

                ThemedButton {
                    objectName: "saveButton"
                    text: qsTr("Save")
                    variant: "primary"
                    onClicked: control.saveChosen()
                    Component.onCompleted: control._defaultButton = this
                }
            }
        }
    }
}
