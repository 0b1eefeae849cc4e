pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The word accent rows of the text tab: the rule that picks the words, N for "every Nth", and the
// accented words' colour, size, outline and pill, shown while a rule is chosen. Every control writes one
// key of the style's "accent" group (the pill's keys one level further down); nothing else.
Column {
    id: rows

    // The inspector's style, rule lists and patch functions, as it hands them to these rows.
    property TextStyleHost styleHost

    readonly property var style: styleHost ? styleHost.textStyle : ({})
    readonly property var accent: style.accent || ({})
    readonly property var pill: accent.highlight || ({})
    readonly property var rules: styleHost ? styleHost.accentRules : []
    readonly property bool everyNth: accent.rule === "everyNth"

    component Caption: Text {
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    // A toggle of one accent switch and, while it is on, its colour.
    component SwitchRow: Row {
        id: switchRow

        // Names and texts of the switch and of the swatch beside it.
        property string toggleName: ""
        property string toggleText: ""
        property string toggleTooltip: ""
        property string swatchName: ""
        property string swatchTooltip: ""
        property bool isOn: false
        property string hex: ""

        signal toggled()
        signal colorEdited(string value)

        width: rows.width
        spacing: 8

        ThemedToggleButton {
            objectName: switchRow.toggleName
            text: switchRow.toggleText
            tooltip: switchRow.toggleTooltip
            width: 112
            checked: switchRow.isOn
            onClicked: switchRow.toggled()
        }

        ColorSwatchField {
            objectName: switchRow.swatchName
            tooltip: switchRow.swatchTooltip
            anchors.verticalCenter: parent.verticalCenter
            visible: switchRow.isOn
            hex: switchRow.hex
            subject: rows.styleHost ? rows.styleHost.subject : ""
            onEdited: (value) => switchRow.colorEdited(value)
        }
    }

    spacing: 8

    Caption {
        objectName: "accentCaption"
        text: qsTr("Word accent")

        HoverHandler { id: captionHover }

        ThemedToolTip {
            text: qsTr("Style some words differently from the rest, chosen by rule")
            visible: captionHover.hovered
        }
    }

    Row {
        id: ruleRow
        objectName: "accentRuleRow"
        width: rows.width
        spacing: 8

        ThemedComboBox {
            objectName: "accentRuleBox"
            width: rows.everyNth ? (ruleRow.width - 8) * 0.66 : ruleRow.width
            model: rows.styleHost ? rows.styleHost.accentRuleLabels : []
            currentIndex: Math.max(0, rows.rules.indexOf(rows.accent.rule))
            onActivated: (index) => rows.styleHost.setTextGroupKey("accent", "rule", rows.rules[index])
        }

        ThemedNumberField {
            objectName: "accentEveryNField"
            width: (ruleRow.width - 8) * 0.34
            visible: rows.everyNth
            from: 1
            to: 16
            decimals: 0
            step: 1
            onEdited: (value) => rows.styleHost.setTextGroupKey("accent", "n", value)
        }
    }

    Column {
        id: accentGroup
        objectName: "accentGroup"
        width: rows.width
        spacing: 8
        visible: rows.accent.rule !== undefined && rows.accent.rule !== "none"

        SwitchRow {
            objectName: "accentColorRow"
            toggleName: "accentColorToggle"
            toggleText: qsTr("Accent colour")
            toggleTooltip: qsTr("Recolour the words the rule picks out")
            swatchName: "accentColorSwatch"
            swatchTooltip: qsTr("Choose accent colour")
            isOn: rows.accent.colorEnabled === true
            hex: rows.accent.color !== undefined ? String(rows.accent.color) : ""
            onToggled: rows.styleHost.setTextGroupKey("accent", "colorEnabled", rows.accent.colorEnabled !== true)
            onColorEdited: (value) => rows.styleHost.setTextGroupKey("accent", "color", value)
        }

        StyleNumberField {
            objectName: "accentSizeRow"
            width: (accentGroup.width - 8) / 2
            styleHost: rows.styleHost
            caption: qsTr("Accent size")
            captionTooltip: qsTr("Size of the accented words relative to the rest of the line")
            fieldName: "accentSizeScaleField"
            group: "accent"
            styleKey: "sizeScale"
            unit: "x"
            decimals: 2
            step: 0.05
            from: 0.25
            to: 4
        }

        SwitchRow {
            objectName: "accentOutlineRow"
            toggleName: "accentOutlineToggle"
            toggleText: qsTr("Accent outline")
            toggleTooltip: qsTr("Give the accented words their own outline")
            swatchName: "accentOutlineColorSwatch"
            swatchTooltip: qsTr("Choose accent outline colour")
            isOn: rows.accent.outlineEnabled === true
            hex: rows.accent.outlineColor !== undefined ? String(rows.accent.outlineColor) : ""
            onToggled: rows.styleHost.setTextGroupKey("accent", "outlineEnabled", rows.accent.outlineEnabled !== true)
            onColorEdited: (value) => rows.styleHost.setTextGroupKey("accent", "outlineColor", value)
        }

        StyleNumberField {
            objectName: "accentOutlineWidthRow"
            width: (accentGroup.width - 8) / 2
            visible: rows.accent.outlineEnabled === true
            styleHost: rows.styleHost
            caption: qsTr("Accent outline width")
            fieldName: "accentOutlineWidthField"
            group: "accent"
            styleKey: "outlineWidth"
            unit: "px"
            decimals: 1
            step: 0.5
            from: 0
            to: 100
        }

        SwitchRow {
            objectName: "accentPillRow"
            toggleName: "accentPillToggle"
            toggleText: qsTr("Accent pill")
            toggleTooltip: qsTr("Highlight only the accented words, instead of every word")
            swatchName: "accentPillColorSwatch"
            swatchTooltip: qsTr("Choose accent highlight colour")
            isOn: rows.pill.enabled === true
            hex: rows.pill.color !== undefined ? String(rows.pill.color) : ""
            onToggled: rows.styleHost.setTextAccentHighlightKey("enabled", rows.pill.enabled !== true)
            onColorEdited: (value) => rows.styleHost.setTextAccentHighlightKey("color", value)
        }
    }
}
