import QtQuick
import Ornik

// A captioned time field of the general tab, in seconds with two decimals, up to a day. Its value is
// not bound to the clip: the inspector's refresh copies it in (the field is found by `fieldName`), and
// the host handles `edited`. The host sets the width and the lower bound.
Column {
    id: timeField

    property string caption: ""
    property string hint: ""
    property string fieldName: ""
    property real from: 0

    readonly property alias field: numberField

    signal edited(real value)

    spacing: 4

    GeneralCaption {
        objectName: timeField.fieldName + "Caption"
        width: timeField.width
        text: timeField.caption
        hint: timeField.hint
    }

    ThemedNumberField {
        id: numberField
        objectName: timeField.fieldName
        width: timeField.width
        from: timeField.from
        to: 86400
        step: 0.1
        decimals: 2
        unit: "s"
        onEdited: (value) => timeField.edited(value)
    }
}
