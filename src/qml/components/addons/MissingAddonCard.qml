import QtQuick
import Ornik

// One missing add-on: its name and its progress or id and used version, with exactly one of the
// install button, the progress ring and the success mark.
Rectangle {
    id: root

    // The element {id, name, version, kinds}, its last progress report (undefined while none) and
    // whether the catalogue has an installed copy of it.
    property var addon: ({})
    property var transfer: undefined
    property bool installed: false
    // The store offers it and the build can download; otherwise the button is greyed out.
    property bool installable: true
    // Appended to the id and version line while not empty (why it cannot be installed).
    property string unavailableNote: ""

    signal installRequested()

    objectName: "missingAddon_" + (addon.id || "")
    height: body.implicitHeight + Theme.spacingXl
    radius: Theme.radiusMd
    color: Theme.panelSecondaryBg
    border.width: Theme.borderWidth
    border.color: Theme.panelSecondaryBorder

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingXl
        anchors.right: actions.left
        anchors.rightMargin: Theme.spacingLg
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingXs

        ThemedLabel {
            objectName: "nameLabel"
            width: body.width
            tone: "default"
            size: "sm"
            font.weight: Font.Medium
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.addon.name || ""
        }

        ThemedLabel {
            objectName: "statusLabel"
            width: body.width
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: {
                if (root.transfer)
                    return qsTr("%1… %2%").arg(root.transfer.phase).arg(Math.round(root.transfer.fraction * 100))
                const parts = [root.addon.id || ""]
                if (root.addon.version)
                    parts.push(qsTr("used version %1").arg(root.addon.version))
                if (root.unavailableNote)
                    parts.push(root.unavailableNote)
                return parts.join(" · ")
            }
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingXl
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingLg

        CircularProgress {
            objectName: "progressRing"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.installed && root.transfer !== undefined
            indeterminate: !root.transfer || root.transfer.fraction <= 0
            value: root.transfer ? root.transfer.fraction : 0
        }

        ThemedButton {
            objectName: "installButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.installed && root.transfer === undefined
            variant: "primary"
            enabled: root.installable
            text: qsTr("Install")
            onClicked: root.installRequested()
        }

        IconGlyph {
            objectName: "successMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.installed
            glyph: Theme.icons.success
            iconSize: Theme.iconSizeMd
            iconColor: Theme.primary
        }
    }
}
