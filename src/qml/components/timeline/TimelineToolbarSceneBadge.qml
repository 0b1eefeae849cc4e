import QtQuick
import Ornik

// The scene's name between the toolbar's groups, 12 px clear of each: centred in the toolbar where that
// fits, else pushed right or left; hidden when the gap is too narrow.
Rectangle {
    id: sceneBadge

    // The toolbar's width and the gap's ends, in toolbar coordinates: the left group's items end at
    // `itemsEnd`, the right group starts at `groupStart`.
    property real toolbarWidth: 0
    property real itemsEnd: 0
    property real groupStart: 0

    readonly property real gapStart: itemsEnd + 12
    readonly property real gapEnd: groupStart - 12

    x: Math.max(gapStart, Math.min((toolbarWidth - width) / 2, gapEnd - width))
    width: badgeContent.implicitWidth + 20
    height: 26
    radius: Theme.radiusSm
    color: "transparent"
    border.width: 1
    border.color: Qt.rgba(Theme.panelForeground.r, Theme.panelForeground.g, Theme.panelForeground.b, 0.1)
    visible: gapEnd - gapStart >= width

    Row {
        id: badgeContent
        anchors.centerIn: parent
        spacing: 6

        Text {
            objectName: "sceneBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Scene 1")
            color: Theme.panelForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
        }
        IconGlyph {
            objectName: "sceneBadgeIcon"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Theme.icons.layers
            iconSize: Theme.iconSizeMd
            iconColor: Theme.mutedForeground
        }
    }
}
