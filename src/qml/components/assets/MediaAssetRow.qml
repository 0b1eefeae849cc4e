pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// One library row in the list view: a small thumbnail beside the name and a line of kind and
// duration. A left-button click emits clicked(); a list row is never dragged.
Rectangle {
    id: row

    required property int index
    required property string name
    required property string kind
    required property string duration
    required property string thumbnailPath

    readonly property int assetIndex: index
    readonly property bool hovered: hover.hovered
    readonly property string fallbackGlyph: kind === "audio" ? Theme.icons.music : Theme.icons.film
    readonly property string detailText: duration !== "" ? kind + " · " + duration : kind

    signal clicked()

    height: 48
    radius: Theme.radiusSm
    color: hovered ? Theme.popoverHover : Theme.panelAccent

    Behavior on color {
        ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }

    Row {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingLg + Theme.spacingXs

        Rectangle {
            id: frame
            objectName: "thumbnailFrame"
            width: 56
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            radius: Theme.radiusSm
            color: Theme.panelBackground
            clip: true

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
                source: row.thumbnailPath !== "" ? EditorState.imageUrl(row.thumbnailPath) : ""
                visible: status === Image.Ready
            }

            IconGlyph {
                objectName: "fallbackIcon"
                anchors.centerIn: parent
                iconSize: Theme.iconSizeBase
                iconColor: Theme.mutedForeground
                glyph: row.fallbackGlyph
                visible: thumbnail.status !== Image.Loading && thumbnail.status !== Image.Ready
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - frame.width - content.spacing

            Text {
                objectName: "nameText"
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.panelForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
            }

            Text {
                objectName: "detailText"
                width: parent.width
                text: row.detailText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        objectName: "tapHandler"
        acceptedButtons: Qt.LeftButton
        onTapped: row.clicked()
    }

    // Made while hovered: a tooltip per row is most of what a row costs to make.
    LazyItem {
        active: row.hovered
        ThemedToolTip {
            objectName: "toolTip"
            text: row.name
            visible: row.hovered
        }
    }
}
