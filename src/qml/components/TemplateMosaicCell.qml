import QtQuick
import Ornik

// Cell `index` of a template card's mosaic: thumbnail `index` of the card, cropped to the cell, with
// the card's overflow cover on cell 3 and the 1-px separators towards its right and lower neighbours.
// The picture is asked for only while the card is shown; hiding the card clears the source.
Item {
    id: cell

    required property int index
    // The card's values (see EffectTemplateCard).
    property var thumbs: []
    property int effectCount: 0
    property int cells: 1
    property int columns: 1
    property bool cardShown: false

    readonly property string thumbPath: index < thumbs.length ? String(thumbs[index]) : ""
    readonly property bool covered: index === 3 && effectCount > 4

    objectName: "mosaicCell_" + index

    Image {
        objectName: "cellImage"
        anchors.fill: parent
        source: cell.cardShown && cell.thumbPath !== "" ? EditorState.imageUrl(cell.thumbPath) : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
    }

    Rectangle {
        objectName: "overflowCover"
        anchors.fill: parent
        visible: cell.covered
        color: Theme.scrimStrong

        Text {
            objectName: "overflowText"
            anchors.centerIn: parent
            text: "+" + (cell.effectCount - 3)
            color: Theme.onMedia
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeCard)
            font.weight: Font.DemiBold
        }
    }

    Rectangle {
        objectName: "rightSeparator"
        anchors.right: parent.right
        width: 1
        height: parent.height
        visible: cell.index % cell.columns !== cell.columns - 1
        color: Theme.panelBackground
    }

    Rectangle {
        objectName: "bottomSeparator"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        visible: cell.index < cell.cells - cell.columns
        color: Theme.panelBackground
    }
}
