import QtQuick
import Ornik

// One sticker of the stickers page: a square tile with the sticker's picture (a shimmer while it
// loads, an error mark when it cannot be read) and its label below. A click adds the sticker at the
// playhead, whatever state the picture is in.
Column {
    id: card

    // One row of EditorState.builtinStickers().
    required property var modelData

    readonly property string stickerId: modelData && modelData.id !== undefined ? String(modelData.id) : ""
    readonly property string label: modelData && modelData.label !== undefined ? String(modelData.label) : ""
    readonly property string path: modelData && modelData.path !== undefined ? String(modelData.path) : ""
    readonly property bool hovered: stickerMouse.containsMouse

    objectName: "stickerCard_" + stickerId
    width: Theme.assetCardWidth
    spacing: Theme.spacingSm

    Rectangle {
        id: tile
        objectName: "stickerTile"
        width: Theme.assetCardWidth
        height: Theme.assetCardWidth
        radius: Theme.radiusSm
        color: card.hovered ? Theme.popoverHover : Theme.panelAccent
        clip: true

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        SkeletonBox {
            objectName: "stickerSkeleton"
            anchors.fill: parent
            anchors.margins: Theme.pagePadding
            visible: stickerImage.status === Image.Loading
        }

        Image {
            id: stickerImage
            objectName: "stickerImage"
            anchors.fill: parent
            anchors.margins: Theme.pagePadding
            source: EditorState.imageUrl(card.path)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
            opacity: status === Image.Ready ? 1 : 0

            Behavior on opacity {
                NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
            }
        }

        IconGlyph {
            objectName: "stickerError"
            anchors.centerIn: parent
            glyph: Theme.icons.error
            iconSize: Theme.iconSizeLg
            iconColor: Theme.mutedForeground
            visible: stickerImage.status === Image.Error
        }

        ThemedToolTip {
            objectName: "stickerToolTip"
            visible: stickerMouse.containsMouse
            text: card.label
        }

        MouseArea {
            id: stickerMouse
            objectName: "stickerMouse"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.PointingHandCursor
            onClicked: EditorState.addStickerClip(card.stickerId, -1)
        }
    }

    Text {
        objectName: "stickerLabel"
        width: Theme.assetCardWidth
        text: card.label
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeCard)
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
