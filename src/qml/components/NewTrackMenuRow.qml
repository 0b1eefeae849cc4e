import QtQuick
import Ornik

// One row of the new-track menu: the track type's icon and label, lit while highlighted or hovered.
Rectangle {
    id: entry

    required property int index
    // One of the menu's track types: { type, label, icon }.
    required property var modelData
    property bool highlighted: false

    signal pointerEntered()
    signal chosen()

    objectName: "trackTypeRow_" + modelData.type
    height: Theme.controlHeight + Theme.spacingXs
    radius: Theme.radiusSm
    color: rowArea.containsMouse || highlighted ? Theme.popoverHover : "transparent"

    Behavior on color {
        ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLg
        anchors.rightMargin: Theme.spacingLg
        spacing: Theme.spacingLg + Theme.spacingXs

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            glyph: entry.modelData.icon
            iconSize: Theme.iconSizeMd
            iconColor: Theme.mutedForeground
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: entry.modelData.label
            color: Theme.panelForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
        }
    }

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: entry.pointerEntered()
        onClicked: entry.chosen()
    }
}
