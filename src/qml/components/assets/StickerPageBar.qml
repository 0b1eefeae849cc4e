pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The stickers page's category chips, one per page, the current one selected. A click reports its page.
Flow {
    id: bar

    // {id, label} rows.
    property var pages: []
    property int pageIndex: 0

    signal pageChosen(int index)

    spacing: Theme.spacingMd

    Repeater {
        model: bar.pages

        ThemedChip {
            required property var modelData
            required property int index
            objectName: "stickerChip_" + index
            text: modelData.label !== undefined ? String(modelData.label) : ""
            variant: "secondary"
            selected: index === bar.pageIndex
            onClicked: bar.pageChosen(index)
        }
    }
}
