import QtQuick
import QtQuick.Controls.Basic
import Ornik

// Asked when the window closes while a shareable copy is written: Keep Working at the left, Cancel Copy
// and Wait at the right. Wait quits once the copy is written, Cancel Copy stops the writer and quits
// once it has stopped; either way the owner's close runs again then (and asks about unsaved work as
// usual). Escape and Keep Working leave the window open and the copy running.
ThemedDialog {
    id: control

    // The copy has ended after Wait or Cancel Copy: the owner closes the window again.
    signal quitReady()

    // Wait or Cancel Copy was chosen; cleared once quitReady is emitted or the prompt is rejected.
    property bool _quitWhenDone: false
    property Item _defaultButton: null

    function _quitAfterCopy(cancel) {
        _quitWhenDone = true
        close()
        if (cancel)
            EditorState.cancelPackage()
        if (!EditorState.packaging)
            _finish()
    }

    function _finish() {
        _quitWhenDone = false
        quitReady()
    }

    title: qsTr("A shareable copy is being written")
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
    onRejected: _quitWhenDone = false

    Connections {
        target: EditorState
        function onPackagingChanged() {
            if (!EditorState.packaging && control._quitWhenDone)
                control._finish()
        }
    }

    contentItem: Column {
        spacing: Theme.spacing2xl

        ThemedLabel {
            objectName: "message"
            width: parent.width
            size: "sm"
            wrapMode: Text.WordWrap
            text: qsTr("Quitting now would leave no copy. Wait until it is written, or cancel it and quit?")
        }

        Item {
            width: parent.width
            height: childrenRect.height

            ThemedButton {
                objectName: "keepWorkingButton"
                anchors.left: parent.left
                text: qsTr("Keep Working")
                variant: "secondary"
                onClicked: control.reject()
            }

            Row {
                anchors.right: parent.right
                spacing: Theme.spacingLg

                ThemedButton {
                    objectName: "cancelCopyButton"
                    text: qsTr("Cancel Copy")
                    variant: "destructive"
                    onClicked: control._quitAfterCopy(true)
                }

                ThemedButton {
                    objectName: "waitButton"
                    text: qsTr("Wait")
                    variant: "primary"
                    onClicked: control._quitAfterCopy(false)
                    Component.onCompleted: control._defaultButton = this
                }
            }
        }
    }
}
