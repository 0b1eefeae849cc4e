import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The scrolling card grid of a preset browser: the grid 12 in from the left and top, 24 narrower than
// the area, as many 112-px columns with 16-px gaps as fit (always one), and one delegate per model row,
// all made at once. Cards that hide themselves at width 0 take no cell.
Flickable {
    id: area

    property alias model: cards.model
    property alias delegate: cards.delegate

    clip: true
    contentWidth: width
    contentHeight: presetGrid.height + 24
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.vertical: AppScrollBar {}

    Grid {
        id: presetGrid
        objectName: "presetGrid"
        x: 12
        y: 12
        width: area.width - 24
        columns: Math.max(1, Math.floor((Math.floor(width) + Theme.assetCardGap) / (Theme.assetCardWidth + Theme.assetCardGap)))
        columnSpacing: Theme.assetCardGap
        rowSpacing: Theme.assetCardGap

        Repeater {
            id: cards
            objectName: "presetCards"
        }
    }
}
