pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The aspect presets of the project setup as one wrapping row of chips; the chip whose id equals
// `selectedId` is drawn selected. A click reports the preset's id through `chosen`.
Flow {
    id: flow

    // Rows of { id, label }, in chip order.
    property var presets: []
    property string selectedId: ""

    signal chosen(string presetId)

    spacing: 6

    Repeater {
        model: flow.presets

        delegate: ThemedChip {
            required property var modelData

            objectName: "aspectChip_" + modelData.id
            text: modelData.label
            chipHeight: 28
            selected: flow.selectedId === modelData.id
            onClicked: flow.chosen(modelData.id)
        }
    }
}
