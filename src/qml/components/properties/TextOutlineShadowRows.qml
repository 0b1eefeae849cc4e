import QtQuick
import Ornik

// The outline and drop-shadow rows of the text tab. The outline is always editable (a width of 0 draws
// none); the shadow's rows show only while it is on. Every control writes one top-level key through
// the inspector's `setTextStyleKey`; the number and hex fields are filled by the inspector's refresh.
Column {
    id: rows

    // The inspector's style and patch function, as it hands them to these rows.
    property TextStyleHost styleHost

    readonly property var style: styleHost ? styleHost.textStyle : ({})
    readonly property real halfWidth: (width - 8) / 2
    readonly property bool shadowOn: style.shadowEnabled === true

    component Caption: Text {
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    spacing: 8

    Caption {
        objectName: "outlineCaption"
        text: qsTr("Outline")

        HoverHandler { id: tipHover808 }

        ThemedToolTip {
            text: qsTr("Outline around each letter")
            visible: tipHover808.hovered
        }
    }

    Row {
        objectName: "outlineRow"
        width: rows.width
        spacing: 8

        StyleNumberField {
            objectName: "outlineWidthRow"
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Width")
            fieldName: "outlineWidthField"
            styleKey: "outlineWidth"
            unit: "px"
            decimals: 1
            step: 0.5
            from: 0
            to: 100
        }

        Column {
            width: rows.halfWidth
            spacing: 4

            Caption { text: qsTr("Color") }

            StyleColorEditor {
                objectName: "outlineColorEditor"
                styleHost: rows.styleHost
                styleKey: "outlineColor"
                fieldName: "outlineColorField"
                swatchName: "swatch_outlineColor"
                tooltip: qsTr("Choose outline colour")
            }
        }
    }

    StyleGroupToggle {
        objectName: "shadowToggle"
        width: 96
        styleHost: rows.styleHost
        styleKey: "shadowEnabled"
        text: qsTr("Shadow")
        tooltip: qsTr("Draw a drop shadow behind the text")
    }

    Row {
        objectName: "shadowOffsetRow"
        width: rows.width
        spacing: 8
        visible: rows.shadowOn

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Offset X")
            fieldName: "shadowOffsetXField"
            styleKey: "shadowOffsetX"
            unit: "px"
            decimals: 1
            step: 1
            from: -500
            to: 500
        }

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Offset Y")
            fieldName: "shadowOffsetYField"
            styleKey: "shadowOffsetY"
            unit: "px"
            decimals: 1
            step: 1
            from: -500
            to: 500
        }
    }

    Row {
        objectName: "shadowBlurRow"
        width: rows.width
        spacing: 8
        visible: rows.shadowOn

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Blur")
            fieldName: "shadowBlurField"
            styleKey: "shadowBlur"
            unit: "px"
            decimals: 1
            step: 1
            from: 0
            to: 100
        }

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Opacity")
            fieldName: "shadowOpacityField"
            styleKey: "shadowOpacity"
            decimals: 2
            step: 0.05
            from: 0
            to: 1
        }
    }

    // The caption stands in the editor's row, left of the swatch.
    Row {
        objectName: "shadowColorRow"
        width: rows.width
        spacing: 6
        visible: rows.shadowOn

        Caption {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Shadow color")
        }

        StyleColorEditor {
            objectName: "shadowColorEditor"
            styleHost: rows.styleHost
            styleKey: "shadowColor"
            fieldName: "shadowColorField"
            swatchName: "swatch_shadowColor"
            tooltip: qsTr("Choose shadow colour")
        }
    }
}
