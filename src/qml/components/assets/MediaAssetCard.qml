pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// One library row as a grid card: a 16:9 thumbnail frame over a one-line caption. A left-button tap
// emits tapped(); a left-button drag beyond the threshold offers the row to the timeline as a copy
// drag instead ("text/plain" with the row in decimal) and sets EditorState.draggingAssetIndex for its
// length.
Item {
    id: card

    required property int index
    required property string name
    required property string kind
    required property string duration
    required property string thumbnailPath

    // Drag.Automatic (the platform drag) in the application; tests take Drag.Internal, which runs
    // inside the window without a nested event loop.
    property int dragType: Drag.Automatic

    readonly property int assetIndex: index
    readonly property bool hovered: hover.hovered
    readonly property string fallbackGlyph: kind === "audio" ? Theme.icons.music
                                          : kind === "image" ? Theme.icons.image
                                          : Theme.icons.film

    signal tapped()

    width: Theme.assetCardWidth
    height: column.height

    function _endDrag() {
        if (!dragHandler.active && !card.Drag.active)
            EditorState.draggingAssetIndex = -1
    }

    Column {
        id: column
        width: parent.width
        spacing: Theme.spacingSm

        Rectangle {
            id: frame
            objectName: "thumbnailFrame"
            width: parent.width
            height: width * 9 / 16
            radius: Theme.radiusSm
            color: Theme.panelAccent
            clip: true
            border.color: Theme.primary
            border.width: card.hovered ? Theme.borderWidth : 0
            scale: card.hovered ? 1.03 : 1.0

            Behavior on scale {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }
            Behavior on border.width {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }

            SkeletonBox {
                objectName: "skeleton"
                anchors.fill: parent
                radius: frame.radius
                visible: thumbnail.status === Image.Loading
            }

            Image {
                id: thumbnail
                objectName: "thumbnail"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: card.thumbnailPath !== "" ? EditorState.imageUrl(card.thumbnailPath) : ""
                opacity: status === Image.Ready ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                }
            }

            IconGlyph {
                objectName: "fallbackIcon"
                anchors.centerIn: parent
                iconSize: Theme.spacing3xl
                iconColor: Theme.mutedForeground
                glyph: card.fallbackGlyph
                visible: thumbnail.status !== Image.Loading && thumbnail.status !== Image.Ready
            }

            Rectangle {
                objectName: "durationBadge"
                visible: card.duration !== ""
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.spacingSm
                width: badgeLabel.implicitWidth + Theme.spacingLg
                height: badgeLabel.implicitHeight + Theme.spacingSm
                radius: Theme.radiusXs
                color: Theme.scrimStrong

                Text {
                    id: badgeLabel
                    objectName: "durationLabel"
                    anchors.centerIn: parent
                    text: card.duration
                    color: Theme.onMedia
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }
            }
        }

        Text {
            objectName: "caption"
            width: parent.width
            text: card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeCard)
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        objectName: "tapHandler"
        acceptedButtons: Qt.LeftButton
        onTapped: card.tapped()
    }

    DragHandler {
        id: dragHandler
        objectName: "dragHandler"
        target: null
        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (active) {
                EditorState.draggingAssetIndex = card.assetIndex
                // A platform drag runs its own event loop here until it is dropped or cancelled.
                card.Drag.active = true
            } else {
                if (card.Drag.active)
                    card.Drag.drop()
                Qt.callLater(card._endDrag)
            }
        }
    }

    Drag.dragType: card.dragType
    Drag.supportedActions: Qt.CopyAction
    Drag.keys: ["text/plain"]
    Drag.mimeData: ({ "text/plain": String(card.assetIndex) })
    Drag.onDragFinished: (dropAction) => Qt.callLater(card._endDrag)

    // Made while hovered: a tooltip per row is most of what a row costs to make.
    LazyItem {
        active: card.hovered
        ThemedToolTip {
            objectName: "toolTip"
            text: card.name
            visible: card.hovered
        }
    }
}
