pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Ornik

// Body of the properties panel's "text" tab: the content of a text clip and the text style of a text or
// subtitle clip. The tab keeps no copy of the style: controls read `textStyle` and write single keys
// back. Every call goes to `editTarget`, the clip selected when no field of the tab had active focus, and
// is dropped once that clip is no longer at its indices. Fields whose value is not bound to the style are
// found by objectName and filled by refreshFields(), which never touches a focused field.
Item {
    id: root

    property int clipDataRevision: 0
    readonly property var clipData: {
        root.clipDataRevision
        return EditorState.selectedClipData
    }
    readonly property bool hasSelection: !!clipData && Object.keys(clipData).length > 0
    readonly property string clipKind: hasSelection && clipData.kind !== undefined && clipData.kind !== null
                                       ? String(clipData.kind) : ""
    readonly property bool hasTextStyle: hasSelection && (clipKind === "text" || clipKind === "subtitle")
                                         && !!clipData.textStyle
    readonly property var textStyle: hasTextStyle ? clipData.textStyle : defaultTextStyle

    readonly property var defaultTextStyle: ({
        fontFamily: "Inter",
        pixelSize: 64,
        fontWeight: 700,
        italic: false,
        color: "#ffffffff",
        align: "center",
        valign: "middle",
        wordWrap: true,
        lineHeight: 1.2,
        letterSpacing: 0,
        outlineWidth: 0,
        outlineColor: "#ff000000",
        shadowEnabled: false,
        shadowOffsetX: 0,
        shadowOffsetY: 4,
        shadowBlur: 8,
        shadowOpacity: 0.6,
        shadowColor: "#ff000000",
        glowEnabled: false,
        glowColor: "#ffffffff",
        glowRadius: 18,
        glowOpacity: 0.8,
        boxEnabled: false,
        boxColor: "#80000000",
        boxPadding: 8,
        boxRadius: 0,
        packId: "",
        wordHighlight: { enabled: false, color: "#ffe62828", padding: 6, radius: 4 },
        underlineEnabled: false,
        underlineColor: "#ffe62828",
        underlineWidth: 6,
        underlineOffset: 4,
        accent: { rule: "none", n: 2, phase: 0, colorEnabled: false, color: "#ffffd640", sizeScale: 1,
                  outlineEnabled: false, outlineWidth: 0, outlineColor: "#ff000000",
                  highlight: { enabled: false, color: "#ffe62828", padding: 6, radius: 4 } },
        animIn: { kind: "none", duration: 0.4, ease: "easeOut" },
        animOut: { kind: "none", duration: 0.4, ease: "easeOut" }
    })

    // The style family's font catalog row (exact, case-sensitive name), looked up again at every
    // revision; null for a family the catalog does not know, which gets every weight and italic.
    readonly property var fontFamilyInfo: {
        root.clipDataRevision
        const family = root.textStyle.fontFamily
        const catalog = EditorState.fontCatalog() || []
        for (let i = 0; i < catalog.length; ++i) {
            if (catalog[i].family === family)
                return catalog[i]
        }
        return null
    }
    readonly property var availableWeights: fontFamilyInfo ? (fontFamilyInfo.weights || [])
                                                           : [100, 200, 300, 400, 500, 600, 700, 800, 900]
    readonly property bool familyHasItalic: fontFamilyInfo ? !!fontFamilyInfo.hasItalic : true
    readonly property var weightLabels: ({
        100: "Thin", 200: "ExtraLight", 300: "Light", 400: "Regular", 500: "Medium", 600: "SemiBold",
        700: "Bold", 800: "ExtraBold", 900: "Black"
    })

    // Stored values and the combo boxes' fixed labels of the word accent rule.
    readonly property var accentRules: ["none", "firstWord", "lastWord", "everyOther", "everyNth", "longestWord",
                                        "randomStable", "karaoke"]
    readonly property var accentRuleLabels: ["No accent", "First word", "Last word", "Every other word",
                                             "Every Nth word", "Longest word", "Random words",
                                             "Spoken word (karaoke)"]

    // Stored values and fixed labels of the animation kinds, easings, reveal units and reveal orders.
    readonly property var animKinds: ["none", "fade", "slideUp", "slideDown", "slideLeft", "slideRight", "pop", "blur",
                                      "typewriter", "rise", "bounce", "wave"]
    readonly property var animKindLabels: ["None", "Fade", "Slide up", "Slide down", "Slide left", "Slide right", "Pop",
                                           "Blur", "Typewriter", "Rise", "Bounce", "Wave"]
    readonly property var easeKinds: ["linear", "easeOut", "easeInOut", "back"]
    readonly property var easeLabels: ["Linear", "Ease out", "Ease in-out", "Back"]
    readonly property var animUnits: ["block", "character", "word", "line"]
    readonly property var animUnitLabels: ["Whole block", "Character", "Word", "Line"]
    readonly property var animOrders: ["forward", "backward", "centerOut", "random"]
    readonly property var animOrderLabels: ["Forward", "Backward", "Center out", "Random"]

    // The fields refreshFields() fills, in order: objectName, value from the style map, hex (text) or
    // number (value) field.
    readonly property var refreshRows: [
        ["pixelSizeField", s => s.pixelSize, false],
        ["textColorField", s => s.color, true],
        ["lineHeightField", s => s.lineHeight, false],
        ["letterSpacingField", s => s.letterSpacing, false],
        ["outlineWidthField", s => s.outlineWidth, false],
        ["outlineColorField", s => s.outlineColor, true],
        ["shadowOffsetXField", s => s.shadowOffsetX, false],
        ["shadowOffsetYField", s => s.shadowOffsetY, false],
        ["shadowBlurField", s => s.shadowBlur, false],
        ["shadowOpacityField", s => s.shadowOpacity, false],
        ["shadowColorField", s => s.shadowColor, true],
        ["boxColorField", s => s.boxColor, true],
        ["boxPaddingField", s => s.boxPadding, false],
        ["boxRadiusField", s => s.boxRadius, false],
        ["glowRadiusField", s => s.glowRadius, false],
        ["glowOpacityField", s => s.glowOpacity, false],
        ["wordHighlightPaddingField", s => (s.wordHighlight || {}).padding, false],
        ["wordHighlightRadiusField", s => (s.wordHighlight || {}).radius, false],
        ["underlineWidthField", s => s.underlineWidth, false],
        ["underlineOffsetField", s => s.underlineOffset, false],
        ["accentEveryNField", s => (s.accent || {}).n, false],
        ["accentSizeScaleField", s => (s.accent || {}).sizeScale, false],
        ["accentOutlineWidthField", s => (s.accent || {}).outlineWidth, false],
        ["animInDurationField", s => (s.animIn || {}).duration, false],
        ["animOutDurationField", s => (s.animOut || {}).duration, false],
        ["animStaggerField", s => (s.animIn || {}).stagger, false]
    ]

    // objectName → field of the rows above, collected once when the tab is complete.
    property var _fields: ({})
    // Set while the selection change makes the content editor give up its focus: its own commit is done.
    property bool _leavingEditor: false
    // Id of the clip whose text refreshFields() is copying into the editor; empty otherwise.
    property string _copyingTextOf: ""

    readonly property alias editTarget: target

    height: contentCol.height
    implicitHeight: contentCol.height

    // The style, choice lists and patch functions the style rows use.
    readonly property TextStyleHost styleHost: TextStyleHost {
        textStyle: root.textStyle
        subject: target.clipId
        availableWeights: root.availableWeights
        weightLabels: root.weightLabels
        familyHasItalic: root.familyHasItalic
        accentRules: root.accentRules
        accentRuleLabels: root.accentRuleLabels
        animKinds: root.animKinds
        animKindLabels: root.animKindLabels
        easeKinds: root.easeKinds
        easeLabels: root.easeLabels
        animUnits: root.animUnits
        animUnitLabels: root.animUnitLabels
        animOrders: root.animOrders
        animOrderLabels: root.animOrderLabels
        onStyleKeyWritten: (key, value) => root.setTextStyleKey(key, value)
        onGroupKeyWritten: (group, key, value) => root.setTextGroupKey(group, key, value)
        onAccentHighlightKeyWritten: (key, value) => root.setTextAccentHighlightKey(key, value)
        onAnimWritten: (which, key, value) => root.setTextAnim(which, key, value)
        onRevealWritten: (key, value) => root.setTextReveal(key, value)
        onColorDialogRequested: (key, hex) => root.openStyleColorDialog(key, hex)
    }

    function setTextStyleKey(key, value) {
        const patch = {}
        patch[key] = value
        _writeStyle(patch)
    }

    function setTextGroupKey(group, key, value) {
        const inner = {}
        inner[key] = value
        const patch = {}
        patch[group] = inner
        _writeStyle(patch)
    }

    // One key of the accent's pill, "accent" → "highlight" → key.
    function setTextAccentHighlightKey(key, value) {
        const pill = {}
        pill[key] = value
        _writeStyle({ accent: { highlight: pill } })
    }

    // One key of the entrance ("animIn") or exit ("animOut") group.
    function setTextAnim(which, key, value) {
        const inner = {}
        inner[key] = value
        const patch = {}
        patch[which] = inner
        _writeStyle(patch)
    }

    // One reveal key into both groups, as one edit.
    function setTextReveal(key, value) {
        const entrance = {}
        entrance[key] = value
        const exit = {}
        exit[key] = value
        _writeStyle({ animIn: entrance, animOut: exit })
    }

    function _writeStyle(patch) {
        if (target.isCurrent())
            EditorState.setTextStyle(target.trackIndex, target.clipIndex, patch)
    }

    function applyPreset(presetId) {
        if (target.isCurrent())
            EditorState.applyTextPreset(target.trackIndex, target.clipIndex, presetId)
    }

    function openStyleColorDialog(key, hex) {
        styleColorDialog.targetStyleKey = key
        styleColorDialog.selectedColor = hex
        styleColorDialog.open()
    }

    function refreshFields() {
        if (!textContentField.activeFocus) {
            const content = hasSelection && clipData.textContent !== undefined && clipData.textContent !== null
                            ? String(clipData.textContent) : ""
            _copyingTextOf = hasSelection && clipData.id !== undefined ? String(clipData.id) : ""
            textContentField.text = content
            _copyingTextOf = ""
        }
        if (!hasTextStyle)
            return
        const s = textStyle
        for (const row of refreshRows) {
            const field = _fields[row[0]]
            if (!field || field.activeFocus)
                continue
            const value = row[1](s)
            if (value === undefined || value === null)
                continue
            if (row[2])
                field.text = String(value)
            else
                field.value = value
        }
    }

    function _collectFields(item, names, found) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (names[child.objectName])
                found[child.objectName] = child
            _collectFields(child, names, found)
        }
    }

    function _holdsFocus(item) {
        for (let it = item; it; it = it.parent) {
            if (it === root)
                return true
        }
        return false
    }

    function _commitContent(text) {
        if (target.isCurrent())
            EditorState.commitTextEdit(target.trackIndex, target.clipIndex, text)
    }

    // A selection that moves to another clip while the content editor is focused ends that edit on
    // the clip it was typed for, before the editor shows the new clip's text.
    function _onControllerChange() {
        if (textContentField.activeFocus && !_leavingEditor && target.selectionMovedAway()) {
            _leavingEditor = true
            _commitContent(textContentField.text)
            textContentField.focus = false
            _leavingEditor = false
        }
        clipDataRevision += 1
        target.follow()
        refreshFields()
    }

    InspectorEditTarget {
        id: target
        holding: root._holdsFocus(root.Window.activeFocusItem)
        onRetargeted: {
            root.clipDataRevision += 1
            root.refreshFields()
        }
    }

    FieldLeaveWatch {
        scope: root
        onFocusLeft: root.refreshFields()
    }

    Connections {
        target: EditorState

        function onSelectionChanged() { root._onControllerChange() }
        function onSelectedClipDataChanged() { root._onControllerChange() }
        function onTracksChanged() { root._onControllerChange() }
    }

    Component.onCompleted: {
        const names = {}
        for (const row of refreshRows)
            names[row[0]] = true
        const found = {}
        _collectFields(root, names, found)
        _fields = found
        target.follow()
        refreshFields()
    }

    Column {
        id: contentCol
        objectName: "contentCol"
        width: root.width
        spacing: Theme.spacingXl

        Column {
            id: textContentCol
            objectName: "textContentCol"
            width: root.width
            spacing: 4
            visible: root.clipKind === "text"

            Text {
                text: qsTr("Text content")
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            ThemedTextArea {
                id: textContentField
                objectName: "textContentField"
                width: textContentCol.width
                height: 80

                onTextChanged: {
                    if (root.clipKind !== "text")
                        return
                    // The refresh's copy of another clip's text never goes to the target.
                    if (root._copyingTextOf !== "" && root._copyingTextOf !== target.clipId)
                        return
                    if (target.isCurrent())
                        EditorState.previewSetClipTextContent(target.trackIndex, target.clipIndex, text)
                }
                onEditingFinished: {
                    if (!root._leavingEditor)
                        root._commitContent(text)
                }
            }
        }

        Column {
            id: styleCol
            objectName: "styleCol"
            width: root.width
            spacing: 8
            visible: root.hasTextStyle

            Text {
                text: qsTr("Style packs")
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            Grid {
                id: packGrid
                objectName: "packGrid"
                width: styleCol.width
                columns: 2
                spacing: 8

                readonly property real cellWidth: (width - spacing * (columns - 1)) / columns

                Repeater {
                    id: packRepeater
                    objectName: "packRepeater"
                    // Read once: the presets never change at run time.
                    Component.onCompleted: model = EditorState.textPresets()

                    delegate: Column {
                        id: packCard
                        required property var modelData
                        readonly property bool selected: root.textStyle.packId === modelData.id

                        objectName: "packCard_" + modelData.id
                        width: packGrid.cellWidth
                        spacing: 3

                        Text {
                            objectName: "packLabel"
                            width: packCard.width
                            text: packCard.modelData.label
                            elide: Text.ElideRight
                            color: packCard.selected ? Theme.primary : Theme.mutedForeground
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.floor(Theme.fontSizeXs)
                        }

                        Rectangle {
                            objectName: "packFrame"
                            width: packCard.width
                            height: Math.round(width * 0.45)
                            radius: Theme.radiusSm
                            color: Theme.panelSecondaryBg
                            clip: true
                            border.width: packCard.selected ? Theme.borderWidthFocus : Theme.borderWidth
                            border.color: packCard.selected ? Theme.primary : Theme.panelSecondaryBorder

                            Image {
                                objectName: "packImage"
                                anchors.fill: parent
                                anchors.margins: 2
                                asynchronous: true
                                fillMode: Image.Pad
                                source: "image://textstyle/" + packCard.modelData.id
                                sourceSize: Qt.size(Math.max(1, Math.round(width)), Math.max(1, Math.round(height)))
                            }

                            MouseArea {
                                objectName: "packMouse"
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.applyPreset(packCard.modelData.id)
                            }
                        }
                    }
                }
            }

            TextFontRows {
                objectName: "fontRows"
                width: styleCol.width
                styleHost: root.styleHost
            }

            TextOutlineShadowRows {
                objectName: "outlineShadowRows"
                width: styleCol.width
                styleHost: root.styleHost
            }

            TextDecorationRows {
                objectName: "decorationRows"
                width: styleCol.width
                styleHost: root.styleHost
            }

            TextAccentRows {
                objectName: "accentRows"
                width: styleCol.width
                styleHost: root.styleHost
            }

            TextAnimationRows {
                objectName: "animationRows"
                width: styleCol.width
                styleHost: root.styleHost
            }
        }
    }

    ColorDialog {
        id: styleColorDialog
        objectName: "styleColorDialog"

        property string targetStyleKey: ""

        // "#aarrggbb" in lower case, each channel rounded to the nearest of 0..255 (halves upward).
        function colorToHex(c) {
            const channel = (fraction) => {
                const n = Math.min(255, Math.max(0, Math.floor(fraction * 255 + 0.5)))
                return (n < 16 ? "0" : "") + n.toString(16)
            }
            return "#" + channel(c.a) + channel(c.r) + channel(c.g) + channel(c.b)
        }

        title: qsTr("Select Color")
        onAccepted: {
            if (targetStyleKey !== "")
                root.setTextStyleKey(targetStyleKey, colorToHex(selectedColor))
        }
    }
}
