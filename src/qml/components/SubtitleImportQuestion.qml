import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The question before a subtitle file goes into a clip that has captions: Replace (Return), Add to them,
// or Cancel (Escape). The owner imports as chosen.
ThemedDialog {
    id: control

    // The captions the clip holds, named in the question.
    property int captionCount: 0

    signal replaceChosen()
    signal addChosen()

    // The Replace button, which takes the focus once open (set by the button itself: the deferred
    // content holds no ids).
    property Item _defaultButton: null

    title: qsTr("Import subtitles")
    preferredWidth: 440
    showFooter: false
    showAccept: false
    showReject: false
    acceptOnReturn: false
    closePolicy: Popup.CloseOnEscape

    onOpened: {
        if (_defaultButton)
            _defaultButton.forceActiveFocus(Qt.TabFocusReason)
    }

    contentItem: Column {
        spacing: Theme.spacing2xl

        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: control.visible
            onActivated: control.replaceChosen()
        }

        ThemedLabel {
            objectName: "message"
            width: parent.width
            size: "sm"
            text: qsTr("Replace the %1 captions in this clip?").arg(control.captionCount)
        }

        Item {
            width: parent.width
            height: childrenRect.height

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
                    objectName: "addButton"
                    text: qsTr("Add to them")
                    variant: "secondary"
                    onClicked: control.addChosen()
                }

                ThemedButton {
                    objectName: "replaceButton"
                    text: qsTr("Replace")
                    variant: "primary"
                    onClicked: control.replaceChosen()
                    Component.onCompleted: control._defaultButton = this
                }
            }
        }
    }
}
