pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The output sizes as a wrapping row of chips, one per scale option row, in list order. The owner
// keeps the choice: it sets `selectedId` and handles `chosen` with the clicked row.
Flow {
    id: chips

    property var options: []
    property string selectedId: ""

    signal chosen(var option)

    spacing: Theme.spacingMd

    Repeater {
        model: chips.options

        ThemedChip {
            required property var modelData

            objectName: "scaleChip_" + modelData.id
            text: modelData.label
            selected: chips.selectedId === modelData.id
            tooltip: qsTr("Export at %1×%2").arg(modelData.width).arg(modelData.height)
            onClicked: chips.chosen(modelData)
        }
    }
}
