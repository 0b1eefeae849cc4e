import QtQuick
import Ornik

// A caption over a number field that always shows `shownValue`, the owner's state. The field's own
// commit writes its value; every change of `shownValue` writes it back. A focused field whose text
// still shows its value follows too (Tab from a neighbour whose commit moved this value lands here
// first); text the user has typed is kept until its commit. `edited` carries the user's committed,
// clamped number; the owner updates its state from it.
Column {
    id: column

    property string caption: ""
    property real shownValue: 0
    property alias from: field.from
    property alias to: field.to
    property alias step: field.step
    property alias unit: field.unit
    property alias field: field

    signal edited(real value)

    function _show() {
        const untouched = field.text === field.format(field.value)
        field.value = shownValue
        if (field.activeFocus && untouched)
            field.text = field.format(shownValue)
    }

    spacing: Theme.spacingSm

    onShownValueChanged: _show()
    Component.onCompleted: _show()

    ThemedLabel {
        width: column.width
        text: column.caption
    }

    ThemedNumberField {
        id: field
        objectName: "numberField"
        width: column.width
        onEdited: (value) => column.edited(value)
    }
}
