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

    onOpened: downloadButton.forceActiveFocus()

    contentItem: Column {
        id: content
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
            width: content.width
            size: "base"
            tone: "default"
            textFormat: Text.PlainText
            text: qsTr("Ornik %1 is available").arg(Updates.latestVersion)
        }

        ThemedLabel {
            objectName: "currentVersion"
            width: content.width
            textFormat: Text.PlainText
            text: qsTr("You have %1.").arg(Updates.currentVersion)
        }

        Rectangle {
            objectName: "notesSeparator"
            width: content.width
            height: Theme.borderWidth
            color: Theme.panelBorder
            visible: notesFlick.visible
        }

        Flickable {
            id: notesFlick
            objectName: "notesFlick"
            width: content.width
            height: Math.min(notes.implicitHeight, 240)
            visible: Updates.releaseNotes !== ""
            clip: true
            contentWidth: width
            contentHeight: notes.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: AppScrollBar {}

            ThemedLabel {
                id: notes
                objectName: "notes"
                width: notesFlick.width - Theme.spacingLg
                size: "sm"
                tone: "default"
                textFormat: Text.MarkdownText
                text: Updates.releaseNotes
                onLinkActivated: (link) => Updates.openNotesLink(link)
            }
        }

        Item {
            objectName: "buttonRow"
            width: content.width
            height: downloadButton.height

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
                    id: downloadButton
                    objectName: "downloadButton"
                    text: qsTr("Download")
                    variant: "primary"
                    glyph: Theme.icons.download
                    tooltip: qsTr("Opens the release page in your browser")
                    onClicked: control.download()
                }
            }
        }
    }
}
