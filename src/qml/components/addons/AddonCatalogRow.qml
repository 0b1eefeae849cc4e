import QtQuick
import Ornik

// One add-on of the catalogue: name, details button, version, description and status text, with the
// actions its state allows (progress ring and Cancel while active; Install, Update or Retry; Remove).
Rectangle {
    id: root

    // The catalogue row, its last progress report (undefined while none) and the status text to show.
    property var row: ({})
    property var transfer: undefined
    property bool highlighted: false
    property string statusText: ""

    readonly property string addonState: row.state || "available"
    readonly property bool active: addonState === "downloading" || addonState === "installing"

    signal installRequested()
    signal cancelRequested()
    signal removeRequested()
    signal detailsRequested()

    objectName: "addonRow_" + (row.id || "")
    height: body.height + Theme.spacing3xl
    radius: Theme.radiusMd
    color: hover.hovered ? Theme.popoverHover : Theme.panelSecondaryBg
    border.width: Theme.borderWidth
    border.color: highlighted ? Theme.primary : Theme.panelSecondaryBorder

    Behavior on color {
        ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }

    HoverHandler {
        id: hover
    }

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacing2xl - Theme.spacingXs
        anchors.right: actions.left
        anchors.rightMargin: Theme.spacingXl
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingSm

        Row {
            width: body.width
            spacing: Theme.spacingLg

            ThemedLabel {
                id: nameLabel
                objectName: "nameLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, body.width - versionLabel.width
                                - (infoButton.visible ? infoButton.width + Theme.spacingLg : 0) - Theme.spacingLg)
                tone: "default"
                size: "base"
                font.weight: Font.Medium
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.row.name || ""
            }

            IconButton {
                id: infoButton
                objectName: "infoButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: !!root.row.details
                buttonSize: 22
                glyph: Theme.icons.info
                iconSize: Theme.iconSizeSm
                tooltip: qsTr("Technical details")
                onClicked: root.detailsRequested()
            }

            ThemedLabel {
                id: versionLabel
                objectName: "versionLabel"
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.NoWrap
                textFormat: Text.PlainText
                text: root.addonState === "update-available"
                      ? qsTr("%1 → %2").arg(root.row.installedVersion || "").arg(root.row.version || "")
                      : (root.row.version || "")
            }
        }

        ThemedLabel {
            objectName: "descriptionLabel"
            width: body.width
            size: "sm"
            textFormat: Text.PlainText
            text: root.row.description || ""
        }

        ThemedLabel {
            objectName: "statusLabel"
            // Natural width; a long failure text elides rather than running under the buttons.
            width: Math.min(implicitWidth, body.width)
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: root.addonState === "failed" ? Theme.destructive : Theme.mutedForeground
            text: root.statusText
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing2xl - Theme.spacingXs
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        CircularProgress {
            id: ring
            objectName: "progressRing"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.active
            indeterminate: !root.transfer || root.transfer.fraction <= 0
            value: root.transfer ? root.transfer.fraction : 0

            HoverHandler {
                id: ringHover
            }
            ThemedToolTip {
                objectName: "progressToolTip"
                visible: ringHover.hovered
                text: root.transfer
                      ? qsTr("%1… %2%").arg(root.transfer.phase).arg(Math.round(root.transfer.fraction * 100))
                      : qsTr("Starting…")
            }
        }

        ThemedButton {
            objectName: "cancelButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.active
            variant: "ghost"
            text: qsTr("Cancel")
            onClicked: root.cancelRequested()
        }

        ThemedButton {
            objectName: "installButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.active && root.addonState !== "installed"
            variant: "primary"
            text: root.addonState === "update-available" ? qsTr("Update")
                                                      : root.addonState === "failed" ? qsTr("Retry") : qsTr("Install")
            onClicked: root.installRequested()
        }

        ThemedButton {
            objectName: "removeButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.active && !!root.row.installedVersion
            variant: "ghost"
            text: qsTr("Remove")
            tooltip: qsTr("Delete this pack's downloaded data")
            onClicked: root.removeRequested()
        }
    }
}
