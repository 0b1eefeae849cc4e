pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The sideways strip of category chips: it moves only when the chips are wider than it, and never by
// itself. The chip whose id equals `activeCategory` is selected; a click reports its id.
Flickable {
    id: categoryFlick

    // Rows of { id, label, icon }, in chip order.
    property var categories: []
    property string activeCategory: ""

    signal categoryClicked(string categoryId)

    objectName: "categoryFlick"
    height: 34
    clip: true
    // Whole pixels: in Qt 6.4 a flick toward a fractional end never settles.
    contentWidth: Math.ceil(categoryRow.width)
    boundsBehavior: Flickable.StopAtBounds

    Row {
        id: categoryRow
        objectName: "categoryRow"
        height: categoryFlick.height
        spacing: 6

        Repeater {
            model: categoryFlick.categories

            delegate: LayoutCategoryChip {
                selected: modelData.id === categoryFlick.activeCategory
                onClicked: categoryFlick.categoryClicked(modelData.id)
            }
        }
    }
}
