pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// One template of the templates page: a tile with a mosaic of up to four thumbnails of the template's
// effects, the effect count at the top left, "Needs cutout" at the bottom left for templates that
// work on a subject cut-out, a "+" button at the top right, and the name below. A tap on the tile or a
// click on "+" asks for the template to be applied; there is no drag.
Column {
    id: card

    // One row of EditorState.effectTemplateCatalog().
    required property var modelData
    property string activeCategory: ""
    // Whether "+" is enabled: a clip is selected.
    property bool canApply: false

    signal applyRequested(string templateId)

    readonly property string templateId: modelData && modelData.id !== undefined ? String(modelData.id) : ""
    readonly property string label: modelData && modelData.label !== undefined ? String(modelData.label) : templateId
    // The controller's list arrives as a string-list sequence, not a script array.
    readonly property var effectThumbs: {
        const list = modelData ? modelData.effectThumbnails : undefined
        return list && typeof list !== "string" && typeof list.length === "number" ? Array.from(list) : []
    }
    readonly property int effectCount: modelData && Number(modelData.effectCount) ? Number(modelData.effectCount) : effectThumbs.length
    readonly property int mosaicCells: Math.min(4, Math.max(1, effectThumbs.length))
    readonly property int mosaicColumns: mosaicCells <= 1 ? 1 : 2
    readonly property int mosaicRows: mosaicCells <= 2 ? 1 : 2
    readonly property bool inActiveCategory: !!modelData && String(modelData.category) === activeCategory
    readonly property bool hovered: tileHover.hovered

    objectName: "templateCard_" + templateId
    visible: inActiveCategory
    width: inActiveCategory ? Theme.assetCardWidth : 0
    spacing: 4

    Rectangle {
        id: tile
        objectName: "templateTile"
        width: Theme.assetCardWidth
        height: Theme.assetCardWidth
        radius: Theme.radiusSm
        clip: true
        color: card.hovered ? Theme.panelSecondaryBg : Theme.panelAccent
        border.width: 1
        border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.35)

        Item {
            objectName: "thumbMosaic"
            anchors.fill: parent

            Repeater {
                model: card.mosaicCells

                TemplateMosaicCell {
                    x: (index % card.mosaicColumns) * width
                    y: Math.floor(index / card.mosaicColumns) * height
                    width: tile.width / card.mosaicColumns
                    height: tile.height / card.mosaicRows
                    thumbs: card.effectThumbs
                    effectCount: card.effectCount
                    cells: card.mosaicCells
                    columns: card.mosaicColumns
                    cardShown: card.visible
                }
            }
        }

        Text {
            objectName: "fallbackTitle"
            anchors.centerIn: parent
            width: parent.width - 12
            visible: card.effectThumbs.length === 0
            text: card.label
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeCard)
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        Rectangle {
            objectName: "countBadge"
            x: 4
            y: 4
            width: countRow.width + 8
            height: countRow.height + 4
            radius: Theme.radiusXs
            color: Theme.scrimStrong

            Row {
                id: countRow
                anchors.centerIn: parent
                spacing: 3

                IconGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Theme.icons.layers
                    iconSize: 10
                    iconColor: Theme.onMedia
                }

                Text {
                    objectName: "countText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.effectCount > 0 ? String(card.effectCount) : "?"
                    color: Theme.onMedia
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                    font.weight: Font.Medium
                }
            }
        }

        Rectangle {
            objectName: "cutoutBadge"
            x: 4
            y: parent.height - 4 - height
            width: cutoutText.width + 8
            height: cutoutText.height + 4
            radius: Theme.radiusXs
            visible: !!card.modelData && card.modelData.requiresSegmentation === true
            color: Theme.scrimStrong

            Text {
                id: cutoutText
                anchors.centerIn: parent
                text: qsTr("Needs cutout")
                color: Theme.onMedia
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                font.weight: Font.Medium
            }
        }

        HoverHandler {
            id: tileHover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            objectName: "templateTap"
            acceptedButtons: Qt.LeftButton
            onTapped: card.applyRequested(card.templateId)
        }

        IconButton {
            objectName: "applyButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 3
            glyph: Theme.icons.plus
            variant: "ghost"
            buttonSize: 18
            iconSize: 12
            tooltip: qsTr("Apply to selected clip")
            enabled: card.canApply
            onClicked: card.applyRequested(card.templateId)
        }
    }

    Text {
        objectName: "templateName"
        width: Theme.assetCardWidth
        text: card.label
        color: Theme.panelForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeCard)
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
