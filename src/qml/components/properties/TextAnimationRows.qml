pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The animation rows of the text tab: kind, easing and duration of the entrance ("In") and the exit
// ("Out"), and the reveal ("By"): unit, order and stagger. The reveal row shows the entrance's values
// and writes each choice into both groups in one edit.
Column {
    id: rows

    // The TextInspector whose style, value lists and patch functions these rows use.
    property Item inspector

    readonly property var style: inspector ? inspector.textStyle : ({})
    readonly property var animIn: style.animIn || ({})
    readonly property var animOut: style.animOut || ({})
    readonly property bool staggered: animIn.unit !== undefined && animIn.unit !== "block"
    readonly property real boxWidth: Math.max(40, (width - 20 - 3 * 6 - 56) / 2)

    component Caption: Text {
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    // A combo box over the parallel lists `values` (stored) and `model` (shown), showing `value`.
    component ValueBox: ThemedComboBox {
        id: valueBox

        property var values: []
        property var value

        signal picked(var value)

        width: rows.boxWidth
        currentIndex: Math.max(0, values.indexOf(value))
        onActivated: (index) => valueBox.picked(valueBox.values[index])
    }

    component SecondsField: ThemedNumberField {
        width: 56
        unit: "s"
        decimals: 2
        from: 0
    }

    component AnimRow: Row {
        property alias caption: captionText.text

        width: rows.width
        spacing: 6

        Caption {
            id: captionText
            width: 20
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    spacing: 8

    Caption { text: qsTr("Animation") }

    AnimRow {
        objectName: "animInRow"
        caption: qsTr("In")

        ValueBox {
            objectName: "animInKindBox"
            model: rows.inspector ? rows.inspector.animKindLabels : []
            values: rows.inspector ? rows.inspector.animKinds : []
            value: rows.animIn.kind
            onPicked: (value) => rows.inspector.setTextAnim("animIn", "kind", value)
        }

        ValueBox {
            objectName: "animInEaseBox"
            model: rows.inspector ? rows.inspector.easeLabels : []
            values: rows.inspector ? rows.inspector.easeKinds : []
            value: rows.animIn.ease
            onPicked: (value) => rows.inspector.setTextAnim("animIn", "ease", value)
        }

        SecondsField {
            objectName: "animInDurationField"
            to: 60
            step: 0.05
            onEdited: (value) => rows.inspector.setTextAnim("animIn", "duration", value)
        }
    }

    AnimRow {
        objectName: "animOutRow"
        caption: qsTr("Out")

        ValueBox {
            objectName: "animOutKindBox"
            model: rows.inspector ? rows.inspector.animKindLabels : []
            values: rows.inspector ? rows.inspector.animKinds : []
            value: rows.animOut.kind
            onPicked: (value) => rows.inspector.setTextAnim("animOut", "kind", value)
        }

        ValueBox {
            objectName: "animOutEaseBox"
            model: rows.inspector ? rows.inspector.easeLabels : []
            values: rows.inspector ? rows.inspector.easeKinds : []
            value: rows.animOut.ease
            onPicked: (value) => rows.inspector.setTextAnim("animOut", "ease", value)
        }

        SecondsField {
            objectName: "animOutDurationField"
            to: 60
            step: 0.05
            onEdited: (value) => rows.inspector.setTextAnim("animOut", "duration", value)
        }
    }

    AnimRow {
        objectName: "animRevealRow"
        caption: qsTr("By")

        ValueBox {
            objectName: "animUnitBox"
            model: rows.inspector ? rows.inspector.animUnitLabels : []
            values: rows.inspector ? rows.inspector.animUnits : []
            value: rows.animIn.unit
            onPicked: (value) => rows.inspector.setTextReveal("unit", value)
        }

        ValueBox {
            objectName: "animOrderBox"
            enabled: rows.staggered
            model: rows.inspector ? rows.inspector.animOrderLabels : []
            values: rows.inspector ? rows.inspector.animOrders : []
            value: rows.animIn.order
            onPicked: (value) => rows.inspector.setTextReveal("order", value)
        }

        SecondsField {
            objectName: "animStaggerField"
            enabled: rows.staggered
            to: 2
            step: 0.02
            onEdited: (value) => rows.inspector.setTextReveal("stagger", value)
        }
    }
}
