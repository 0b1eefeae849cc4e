import QtQuick
import Ornik

// A newer release: its version beside the running one and its notes. Skip hides this version, Later
// closes, Download (also Enter) opens the download page and closes. For now a plain frame.
ThemedDialog {
    id: control

    title: qsTr("Update available")
    acceptText: qsTr("Download")
    rejectText: qsTr("Later")

    contentItem: Column {
        spacing: Theme.spacingLg

        ThemedLabel {
            objectName: "versions"
            width: control.availableWidth
            size: "sm"
            tone: "default"
            textFormat: Text.PlainText
            text: qsTr("Version %1 is available; you have %2.").arg(Updates.latestVersion).arg(Updates.currentVersion)
        }
        ThemedLabel {
            width: control.availableWidth
            textFormat: Text.PlainText
            text: Updates.releaseNotes
            visible: text !== ""
        }
        ThemedButton {
            objectName: "skipButton"
            text: qsTr("Skip")
            variant: "ghost"
            onClicked: {
                Updates.skipVersion()
                control.close()
            }
        }
    }

    onAccepted: Updates.openDownloadPage()
}
