import QtQuick
import Ornik

// A captioned time field of the general tab, in seconds with two decimals, by default up to the
// controller's time bound (999:59:59.999) as two decimals show it; its range hint names the bound. Its value is
// not bound to the clip: the inspector's refresh copies it in (the field is found by `fieldName`), and
// the host handles `edited`. The host sets the width and the lower bound.
Column {
    id: timeField

    property string caption: ""
    property string hint: ""
    property string fieldName: ""
    property real from: 0
    property real to: timeBound
    // The controller's time bound, 999:59:59.999 s, to two decimals.
    readonly property real timeBound: 3599999.99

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
        to: timeField.to
        step: 0.1
        decimals: 2
        unit: "s"
        onEdited: (value) => timeField.edited(value)
    }
}
