pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The font and paragraph rows of the text tab: family, weight and size, colour and italic, the
// alignment toggles, line height and letter spacing, word wrap. Every control reads the inspector's
// `textStyle` and writes one key through its `setTextStyleKey`; the number and hex fields are filled
// by the inspector's refresh (found by objectName), the others follow the style through bindings.
Column {
    id: rows

    // The inspector's style, font lookups and patch function, as it hands them to these rows.
    property TextStyleHost styleHost

    readonly property var style: styleHost ? styleHost.textStyle : ({})
    readonly property real halfWidth: (width - 8) / 2

    readonly property var horizontalAlignments: [
        { key: "align", value: "left", icon: Theme.icons.alignLeft, label: qsTr("Align left") },
        { key: "align", value: "center", icon: Theme.icons.alignCenter, label: qsTr("Align centre") },
        { key: "align", value: "right", icon: Theme.icons.alignRight, label: qsTr("Align right") }
    ]
    readonly property var verticalAlignments: [
        { key: "valign", value: "top", icon: Theme.icons.alignTop, label: qsTr("Align top") },
        { key: "valign", value: "middle", icon: Theme.icons.alignMiddle, label: qsTr("Align middle") },
        { key: "valign", value: "bottom", icon: Theme.icons.alignBottom, label: qsTr("Align bottom") }
    ]

    component Caption: Text {
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    // One alignment toggle of the entry `modelData` (key, value, icon, label): checked while the style's
    // key holds the entry's value; a click writes that value.
    Component {
        id: alignmentToggle

        ThemedToggleButton {
            required property var modelData

            objectName: "alignToggle_" + modelData.value
            width: 34
            glyph: modelData.icon
            tooltip: modelData.label
            checked: rows.style[modelData.key] === modelData.value
            onClicked: rows.styleHost.setTextStyleKey(modelData.key, modelData.value)
        }
    }

    spacing: 8

    Caption { text: qsTr("Font") }

    FontPicker {
        objectName: "fontPicker"
        width: rows.width
        family: rows.style.fontFamily !== undefined ? String(rows.style.fontFamily) : ""
        onFamilyPicked: (family) => rows.styleHost.setTextStyleKey("fontFamily", family)
    }

    Row {
        width: rows.width
        spacing: 8

        Column {
            width: rows.halfWidth
            spacing: 4

            Caption { text: qsTr("Weight") }

            ThemedComboBox {
                objectName: "fontWeightBox"
                width: parent.width
                model: {
                    const labels = rows.styleHost ? rows.styleHost.weightLabels : ({})
                    const weights = rows.styleHost ? rows.styleHost.availableWeights : []
                    return weights.map(w => labels[w] !== undefined ? labels[w] : String(w))
                }
                // A weight outside the ladder shows as its first row; nothing is written until a pick.
                currentIndex: {
                    const weights = rows.styleHost ? rows.styleHost.availableWeights : []
                    const index = weights.findIndex(w => Number(w) === Number(rows.style.fontWeight))
                    return index >= 0 ? index : 0
                }
                onActivated: (index) => rows.styleHost.setTextStyleKey("fontWeight",
                                                                       rows.styleHost.availableWeights[index])
            }
        }

        StyleNumberField {
            objectName: "pixelSizeRow"
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Size")
            fieldName: "pixelSizeField"
            styleKey: "pixelSize"
            unit: "px"
            decimals: 0
            step: 1
            from: 1
            to: 500
        }
    }

    Row {
        width: rows.width
        spacing: 8

        Column {
            width: rows.halfWidth
            spacing: 4

            Caption { text: qsTr("Color") }

            StyleColorEditor {
                objectName: "textColorEditor"
                styleHost: rows.styleHost
                styleKey: "color"
                fieldName: "textColorField"
                tooltip: qsTr("Choose text colour")
            }
        }

        Column {
            width: rows.halfWidth
            spacing: 4

            Caption { text: qsTr("Style") }

            // Enabled while italic is on even for a family without an italic face, so it can be
            // switched off again.
            StyleGroupToggle {
                objectName: "italicToggle"
                width: 60
                styleHost: rows.styleHost
                styleKey: "italic"
                text: qsTr("Italic")
                enabled: !!rows.styleHost && (rows.styleHost.familyHasItalic || !!rows.style.italic)
                tooltip: !rows.styleHost || rows.styleHost.familyHasItalic
                         ? qsTr("Italicise the text")
                         : qsTr("%1 has no italic face").arg(rows.style.fontFamily)
            }
        }
    }

    Row {
        objectName: "alignmentRow"
        width: rows.width
        spacing: Theme.spacingMd

        Repeater {
            model: rows.horizontalAlignments
            delegate: alignmentToggle
        }

        Rectangle {
            objectName: "alignmentDivider"
            width: Theme.borderWidth
            height: Theme.controlHeightSm
            color: Theme.panelBorder
        }

        Repeater {
            model: rows.verticalAlignments
            delegate: alignmentToggle
        }
    }

    Row {
        width: rows.width
        spacing: 8

        StyleNumberField {
            objectName: "lineHeightRow"
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Line height")
            captionTooltip: qsTr("Vertical spacing between lines, as a multiple of the font size")
            fieldName: "lineHeightField"
            styleKey: "lineHeight"
            decimals: 2
            step: 0.05
            from: 0.5
            to: 4
        }

        StyleNumberField {
            objectName: "letterSpacingRow"
            width: rows.halfWidth
            styleHost: rows.styleHost
            caption: qsTr("Letter spacing")
            captionTooltip: qsTr("Extra space between characters, in pixels")
            fieldName: "letterSpacingField"
            styleKey: "letterSpacing"
            unit: "px"
            decimals: 1
            step: 0.5
            from: -100
            to: 200
        }
    }

    StyleGroupToggle {
        objectName: "wordWrapToggle"
        width: 96
        styleHost: rows.styleHost
        styleKey: "wordWrap"
        text: qsTr("Word wrap")
        tooltip: qsTr("Wrap long lines inside the text box instead of overflowing")
    }
}
