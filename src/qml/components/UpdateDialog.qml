import QtQuick
import QtQuick.Controls.Basic
import Ornik

// A newer release: its version beside the running one and its notes. Skip stops announcing this
// version, Later closes, Download (also Return or Enter, whatever has the focus) opens the release page
// and closes. Everything shown follows Updates live; the dialog keeps no state of its own.
ThemedDialog {
    id: control

    function download() {
        Updates.openDownloadPage()
        close()
    }

    title: qsTr("Update available")
    preferredWidth: Theme.dialogWidthMd
    showFooter: false
    acceptOnReturn: false

    // The Download button, which takes the focus once open (set by the button itself: the deferred
    // content holds no ids).
    property Item _defaultButton: null

    onOpened: {
        if (_defaultButton)
            _defaultButton.forceActiveFocus()
    }

    contentItem: Column {
        objectName: "updateContent"
        width: control.parent ? control.availableWidth : Theme.dialogWidthMd
        spacing: Theme.spacingLg

        // Held by an item of the dialog, through which it finds its window; whatever has the focus.
        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: control.visible
            onActivated: control.download()
        }

        ThemedLabel {
            objectName: "headline"
            width: parent.width
            size: "base"
            tone: "default"
            textFormat: Text.PlainText
            text: qsTr("Ornik %1 is available").arg(Updates.latestVersion)
        }

        ThemedLabel {
            objectName: "currentVersion"
            width: parent.width
            textFormat: Text.PlainText
            text: qsTr("You have %1.").arg(Updates.currentVersion)
        }

        Rectangle {
            objectName: "notesSeparator"
            width: parent.width
            height: Theme.borderWidth
            color: Theme.panelBorder
            visible: Updates.releaseNotes !== ""
        }

        Flickable {
            objectName: "notesFlick"
            width: parent.width
            height: Math.min(contentHeight, 240)
            visible: Updates.releaseNotes !== ""
            clip: true
            contentWidth: width
            contentHeight: contentItem.childrenRect.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: AppScrollBar {}

            ThemedLabel {
                objectName: "notes"
                width: parent.width - Theme.spacingLg
                size: "sm"
                tone: "default"
                textFormat: Text.MarkdownText
                text: Updates.releaseNotes
                onLinkActivated: (link) => Updates.openNotesLink(link)
            }
        }

        Item {
            objectName: "buttonRow"
            width: parent.width
            height: childrenRect.height

            ThemedButton {
                objectName: "skipButton"
                anchors.left: parent.left
                text: qsTr("Skip")
                variant: "ghost"
                tooltip: qsTr("Don't mention %1 again. Later releases are still announced.").arg(Updates.latestVersion)
                onClicked: {
                    Updates.skipVersion()
                    control.close()
                }
            }

            Row {
                anchors.right: parent.right
                spacing: Theme.spacingLg

                ThemedButton {
                    objectName: "laterButton"
                    text: qsTr("Later")
                    variant: "secondary"
                    onClicked: control.close()
                }

                ThemedButton {
                    objectName: "downloadButton"
                    text: qsTr("Download")
                    variant: "primary"
                    glyph: Theme.icons.download
                    tooltip: qsTr("Opens the release page in your browser")
                    onClicked: control.download()
                    Component.onCompleted: control._defaultButton = this
                }
            }
        }
    }
}
