pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The animation rows of the text tab: kind, easing and duration of the entrance ("In") and the exit
// ("Out"), and the reveal ("By"): unit, order and stagger. The reveal row shows the entrance's values
// and writes each choice into both groups in one edit.
Column {
    id: rows

    // The inspector's style, value lists and patch functions, as it hands them to these rows.
    property TextStyleHost styleHost

    readonly property var style: styleHost ? styleHost.textStyle : ({})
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
            model: rows.styleHost ? rows.styleHost.animKindLabels : []
            values: rows.styleHost ? rows.styleHost.animKinds : []
            value: rows.animIn.kind
            onPicked: (value) => rows.styleHost.setTextAnim("animIn", "kind", value)
        }

        ValueBox {
            objectName: "animInEaseBox"
            model: rows.styleHost ? rows.styleHost.easeLabels : []
            values: rows.styleHost ? rows.styleHost.easeKinds : []
            value: rows.animIn.ease
            onPicked: (value) => rows.styleHost.setTextAnim("animIn", "ease", value)
        }

        SecondsField {
            objectName: "animInDurationField"
            to: 60
            step: 0.05
            onEdited: (value) => rows.styleHost.setTextAnim("animIn", "duration", value)
        }
    }

    AnimRow {
        objectName: "animOutRow"
        caption: qsTr("Out")

        ValueBox {
            objectName: "animOutKindBox"
            model: rows.styleHost ? rows.styleHost.animKindLabels : []
            values: rows.styleHost ? rows.styleHost.animKinds : []
            value: rows.animOut.kind
            onPicked: (value) => rows.styleHost.setTextAnim("animOut", "kind", value)
        }

        ValueBox {
            objectName: "animOutEaseBox"
            model: rows.styleHost ? rows.styleHost.easeLabels : []
            values: rows.styleHost ? rows.styleHost.easeKinds : []
            value: rows.animOut.ease
            onPicked: (value) => rows.styleHost.setTextAnim("animOut", "ease", value)
        }

        SecondsField {
            objectName: "animOutDurationField"
            to: 60
            step: 0.05
            onEdited: (value) => rows.styleHost.setTextAnim("animOut", "duration", value)
        }
    }

    AnimRow {
        objectName: "animRevealRow"
        caption: qsTr("By")

        ValueBox {
            objectName: "animUnitBox"
            model: rows.styleHost ? rows.styleHost.animUnitLabels : []
            values: rows.styleHost ? rows.styleHost.animUnits : []
            value: rows.animIn.unit
            onPicked: (value) => rows.styleHost.setTextReveal("unit", value)
        }

        ValueBox {
            objectName: "animOrderBox"
            enabled: rows.staggered
            model: rows.styleHost ? rows.styleHost.animOrderLabels : []
            values: rows.styleHost ? rows.styleHost.animOrders : []
            value: rows.animIn.order
            onPicked: (value) => rows.styleHost.setTextReveal("order", value)
        }

        SecondsField {
            objectName: "animStaggerField"
            enabled: rows.staggered
            to: 2
            step: 0.02
            onEdited: (value) => rows.styleHost.setTextReveal("stagger", value)
        }
    }
}
