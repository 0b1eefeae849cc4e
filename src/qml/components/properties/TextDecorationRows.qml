pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The decoration groups of the text tab: the background box, the glow, the word highlight pill and the
// underline. Each group is a toggle whose rows show only while the group is on. Every control writes
// one key: a top-level key through `setTextStyleKey`, a word highlight key through `setTextGroupKey`.
Column {
    id: rows

    // The inspector's style and patch functions, as it hands them to these rows.
    property TextStyleHost styleHost

    readonly property var style: styleHost ? styleHost.textStyle : ({})
    readonly property var wordHighlight: style.wordHighlight || ({})
    readonly property real halfWidth: (width - 8) / 2

    component Caption: Text {
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    // A captioned colour of its own dialog; the host stores what `edited` carries.
    component ColorColumn: Column {
        id: colorColumn

        property alias caption: captionText.text
        property alias hex: swatchField.hex
        property alias tooltip: swatchField.tooltip
        property alias swatchName: swatchField.objectName

        signal edited(string value)

        width: rows.width
        spacing: 4

        Caption { id: captionText }

        ColorSwatchField {
            id: swatchField
            subject: rows.styleHost ? rows.styleHost.subject : ""
            onEdited: (value) => colorColumn.edited(value)
        }
    }

    spacing: 8

    StyleGroupToggle {
        objectName: "boxToggle"
        width: 96
        styleHost: rows.styleHost
        styleKey: "boxEnabled"
        text: qsTr("Background")
        tooltip: qsTr("Draw a filled box behind the text")
    }

    StyleColorEditor {
        objectName: "boxColorEditor"
        width: rows.width
        visible: rows.style.boxEnabled === true
        styleHost: rows.styleHost
        styleKey: "boxColor"
        fieldName: "boxColorField"
        swatchName: "swatch_boxColor"
        tooltip: qsTr("Choose background colour")
    }

    Row {
        objectName: "boxSizeRow"
        width: rows.width
        spacing: 8
        visible: rows.style.boxEnabled === true

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Padding")
            captionTooltip: qsTr("Space between the text and the edge of its background box")
            fieldName: "boxPaddingField"
            styleKey: "boxPadding"
            unit: "px"
            decimals: 1
            step: 1
            from: 0
            to: 500
        }

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Corner radius")
            captionTooltip: qsTr("Roundness of the background box corners")
            fieldName: "boxRadiusField"
            styleKey: "boxRadius"
            unit: "px"
            decimals: 1
            step: 1
            from: 0
            to: 500
        }
    }

    StyleGroupToggle {
        objectName: "glowToggle"
        width: 96
        styleHost: rows.styleHost
        styleKey: "glowEnabled"
        text: qsTr("Glow")
        tooltip: qsTr("Coloured bloom around the letters, with no offset")
    }

    Row {
        objectName: "glowSizeRow"
        width: rows.width
        spacing: 8
        visible: rows.style.glowEnabled === true

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Radius")
            fieldName: "glowRadiusField"
            styleKey: "glowRadius"
            unit: "px"
            decimals: 1
            step: 1
            from: 0
            to: 200
        }

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Opacity")
            fieldName: "glowOpacityField"
            styleKey: "glowOpacity"
            decimals: 2
            step: 0.05
            from: 0
            to: 1
        }
    }

    ColorColumn {
        objectName: "glowColorColumn"
        visible: rows.style.glowEnabled === true
        caption: qsTr("Glow colour")
        swatchName: "glowColorSwatch"
        hex: rows.style.glowColor !== undefined ? String(rows.style.glowColor) : ""
        tooltip: qsTr("Choose glow colour")
        onEdited: (value) => rows.styleHost.setTextStyleKey("glowColor", value)
    }

    StyleGroupToggle {
        objectName: "wordHighlightToggle"
        width: 128
        styleHost: rows.styleHost
        group: "wordHighlight"
        styleKey: "enabled"
        text: qsTr("Word highlight")
        tooltip: qsTr("Filled pill behind every word, sized to the word itself")
    }

    Row {
        objectName: "wordHighlightSizeRow"
        width: rows.width
        spacing: 8
        visible: rows.wordHighlight.enabled === true

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Thickness")
            captionTooltip: qsTr("How far the pill extends past the word")
            fieldName: "wordHighlightPaddingField"
            group: "wordHighlight"
            styleKey: "padding"
            unit: "px"
            decimals: 1
            step: 1
            from: 0
            to: 200
        }

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Corner radius")
            fieldName: "wordHighlightRadiusField"
            group: "wordHighlight"
            styleKey: "radius"
            unit: "px"
            decimals: 1
            step: 1
            from: 0
            to: 200
        }
    }

    ColorColumn {
        objectName: "wordHighlightColorColumn"
        visible: rows.wordHighlight.enabled === true
        caption: qsTr("Highlight colour")
        swatchName: "wordHighlightColorSwatch"
        hex: rows.wordHighlight.color !== undefined ? String(rows.wordHighlight.color) : ""
        tooltip: qsTr("Choose highlight colour")
        onEdited: (value) => rows.styleHost.setTextGroupKey("wordHighlight", "color", value)
    }

    StyleGroupToggle {
        objectName: "underlineToggle"
        width: 96
        styleHost: rows.styleHost
        styleKey: "underlineEnabled"
        text: qsTr("Underline")
        tooltip: qsTr("Draw a rule under each line of text")
    }

    Row {
        objectName: "underlineSizeRow"
        width: rows.width
        spacing: 8
        visible: rows.style.underlineEnabled === true

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Thickness")
            fieldName: "underlineWidthField"
            styleKey: "underlineWidth"
            unit: "px"
            decimals: 1
            step: 0.5
            from: 0
            to: 100
        }

        StyleNumberField {
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Offset")
            captionTooltip: qsTr("Gap between the baseline and the rule")
            fieldName: "underlineOffsetField"
            styleKey: "underlineOffset"
            unit: "px"
            decimals: 1
            step: 1
            from: -200
            to: 200
        }
    }

    ColorColumn {
        objectName: "underlineColorColumn"
        visible: rows.style.underlineEnabled === true
        caption: qsTr("Underline colour")
        swatchName: "underlineColorSwatch"
        hex: rows.style.underlineColor !== undefined ? String(rows.style.underlineColor) : ""
        tooltip: qsTr("Choose underline colour")
        onEdited: (value) => rows.styleHost.setTextStyleKey("underlineColor", value)
    }
}
