import QtQuick
import Ornik
import "ActivationKey.js" as ActivationKey

// The header's export button, drawn by hand: the one control whose chrome is not a themed control;
// colours from Theme. While an export runs it is dimmed, shows the percentage and asks for nothing.
Rectangle {
    id: exportButton

    // The running export's progress, 0 to 100.
    property int percent: 0
    readonly property bool busy: EditorState.exportInProgress
    // The export asked for: the tip stays away from the dialog that opens, until the pointer leaves.
    property bool _tipDismissed: false

    signal exportRequested()

    function _request() {
        if (busy)
            return
        _tipDismissed = true
        exportRequested()
    }

    width: exportRow.implicitWidth + Theme.spacing3xl
    height: 32
    radius: Theme.radiusMd
    color: Theme.exportGlow
    opacity: busy ? 0.55 : 1
    scale: exportMouse.pressed && !busy ? 0.97 : 1
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Export video")

    Keys.onShortcutOverride: (event) => event.accepted = ActivationKey.isActivationKey(event)
    Keys.onPressed: (event) => {
        if (!ActivationKey.isActivationKey(event))
            return
        event.accepted = true
        exportButton._request()
    }

    Behavior on opacity {
        NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }
    Behavior on scale {
        NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }

    Rectangle {
        objectName: "exportFill"
        anchors.fill: parent
        anchors.margins: 2
        radius: exportButton.radius - 2
        opacity: exportButton.busy ? 1
                 : exportMouse.pressed ? 0.85
                 : exportMouse.containsMouse ? 1
                 : 0.94
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Theme.exportGradientTop }
            GradientStop { position: 1.0; color: Theme.exportGradientBottom }
        }

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        Row {
            id: exportRow
            objectName: "exportRow"
            anchors.centerIn: parent
            spacing: Theme.spacingMd

            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Theme.icons.upload
                iconSize: Theme.iconSizeMd
                iconColor: Theme.primaryForeground
            }

            Text {
                objectName: "exportLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Export")
                color: Theme.primaryForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
                font.weight: Font.Medium
            }

            // Fixed width: ticking percentages never resize the button or move the row.
            Text {
                objectName: "exportPercent"
                anchors.verticalCenter: parent.verticalCenter
                visible: exportButton.busy
                width: visible ? 34 : 0
                text: exportButton.percent + "%"
                horizontalAlignment: Text.AlignRight
                color: Theme.primaryForeground
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
            }
        }
    }

    FocusRing {
        objectName: "focusRing"
        visible: exportButton.activeFocus
    }

    ThemedToolTip {
        objectName: "exportToolTip"
        text: exportButton.busy ? qsTr("Export already in progress") : qsTr("Export video")
        visible: exportMouse.containsMouse && !exportButton._tipDismissed
    }

    MouseArea {
        id: exportMouse
        objectName: "exportMouse"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: exportButton.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
        onContainsMouseChanged: {
            if (!containsMouse)
                exportButton._tipDismissed = false
        }
        onClicked: exportButton._request()
    }
}
