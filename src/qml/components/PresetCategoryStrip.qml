pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The category chips of a preset browser, one per {id, label} row in list order, in a strip 34 high
// that flicks sideways with 12 px before the first chip and after the last. A click reports the row's
// id; the owner keeps the active category.
Flickable {
    id: strip

    property var categories: []
    property string activeCategory: ""

    signal categoryChosen(string categoryId)

    objectName: "categoryFlick"
    height: 34
    clip: true
    contentWidth: categoryRow.width + 24
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds

    Row {
        id: categoryRow
        objectName: "categoryRow"
        x: 12
        height: strip.height
        spacing: 6

        Repeater {
            model: strip.categories

            ThemedChip {
                required property var modelData
                required property int index
                readonly property string categoryId: modelData && modelData.id !== undefined ? String(modelData.id) : ""
                objectName: "categoryChip_" + index
                text: modelData && modelData.label !== undefined ? String(modelData.label) : categoryId
                variant: "secondary"
                selected: categoryId === strip.activeCategory
                onClicked: strip.categoryChosen(categoryId)
            }
        }
    }
}
