pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// One animatable property of the selected clip at the playhead: a header with the keyframe diamond,
// the label and the easing chips, and a value line with the key button and a slider (with readout) or a
// number field. Values come from the controller's evaluator; every edit is one controller call, one
// undo step per gesture. The host sets `propDef`, `keyframeList` (a new list on every clip change) and
// the width.
Column {
    id: row

    required property var propDef
    required property var keyframeList
    property bool useSlider: false
    property real sliderFrom: 0
    property real sliderTo: 1
    property bool percent: false
    property string unit: ""

    property int valueRevision: 0
    property bool editing: false
    property real liveValue: 0

    readonly property bool animated: !!keyframeList && keyframeList.length > 0
    // A controller query without notification: the revision forces it again on every refresh; it is
    // read in a condition so that no compiler drops it as an unused statement.
    readonly property bool keyframesEnabled: valueRevision >= 0
        && EditorState.clipPropertyKeyframesEnabled(EditorState.selectedTrack, EditorState.selectedClip, propDef.key)
    readonly property color graphColor: Theme.keyframeCurveColor(propDef.key)
    readonly property var activeKey: valueRevision >= 0 ? keyframeAtPlayhead() : null
    readonly property string interpolationMode: activeKey && !activeKey.custom ? (activeKey.easing || "linear") : ""
    readonly property real currentValue: valueRevision >= 0 ? valueAtPlayhead() : propDef.def
    readonly property real displayedValue: editing ? liveValue : currentValue

    // The label takes what the diamond and the easing chips leave.
    readonly property real _labelZoneWidth: Math.max(24, width - 12 - easingChips.width - 2 * 6)
    readonly property string _label: propDef.label !== undefined ? String(propDef.label) : ""
    readonly property int _decimals: propDef.decimals !== undefined ? propDef.decimals : 0
    readonly property string _unitText: percent ? "%" : unit
    // Whether this row's slider press holds a preview drag open that it has not committed yet.
    property bool _dragOpen: false
    // Whether the field holds typed text not yet finished.
    property bool _fieldPending: false

    spacing: 4

    function bumpValue() {
        valueRevision += 1
        syncEditors()
    }

    function syncEditors() {
        if (editing)
            return
        if (useSlider) {
            if (!slider.pressed)
                slider.value = currentValue
        } else if (!field.activeFocus) {
            field.text = formatValue(currentValue)
        }
    }

    function formatValue(v) {
        if (percent)
            return String(Math.round(v * 100))
        return Number(v).toFixed(_decimals)
    }

    // The longest decimal number at the start of the text (white space skipped); the rest is ignored.
    function parseInput(text) {
        const match = /^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/.exec(String(text))
        if (!match)
            return NaN
        const number = Number(match[1])
        if (!isFinite(number))
            return NaN
        return percent ? number / 100 : number
    }

    function displayReadout(v) {
        if (percent)
            return formatValue(v) + "%"
        return formatValue(v) + unit
    }

    function valueAtPlayhead() {
        if (!animated)
            return propDef.def
        return EditorState.propertyValueAt(EditorState.selectedTrack, EditorState.selectedClip, propDef.key,
                                           EditorState.playheadSeconds, propDef.def)
    }

    // The key nearest the playhead within 1/30 s, the earlier on equal distance; null when none.
    function keyframeAtPlayhead() {
        if (!animated)
            return null
        const t = EditorState.playheadSeconds
        let best = null
        let bestDistance = 0
        for (let i = 0; i < keyframeList.length; ++i) {
            const key = keyframeList[i]
            const distance = Math.abs(key.seconds - t)
            if (distance > 1 / 30 + 1e-9)
                continue
            if (best === null || distance < bestDistance) {
                best = key
                bestDistance = distance
            }
        }
        return best
    }

    function commitValue(v) {
        if (isNaN(v))
            return
        EditorState.showKeyframeGraphProperty(propDef.key)
        EditorState.setClipKeyframe(EditorState.selectedTrack, EditorState.selectedClip, propDef.key,
                                    EditorState.playheadSeconds, v)
    }

    function setInterpolation(mode) {
        EditorState.showKeyframeGraphProperty(propDef.key)
        EditorState.setKeyframeInterpolation(EditorState.selectedTrack, EditorState.selectedClip, propDef.key, mode)
    }

    function _toggleKeys() {
        EditorState.toggleClipPropertyKeyframesEnabled(EditorState.selectedTrack, EditorState.selectedClip, propDef.key)
    }

    function _keyButtonClicked() {
        const key = activeKey
        if (key) {
            EditorState.showKeyframeGraphProperty(propDef.key)
            EditorState.removeClipKeyframe(EditorState.selectedTrack, EditorState.selectedClip, propDef.key, key.seconds)
        } else {
            commitValue(currentValue)
        }
    }

    function _finishField() {
        _fieldPending = false
        const v = parseInput(field.text)
        editing = false
        commitValue(v)
        field.text = formatValue(currentValue)
    }

    function _sliderPressedChanged() {
        if (slider.pressed) {
            editing = true
            liveValue = slider.value
            _dragOpen = true
            EditorState.beginPreviewDrag(qsTr("Edit %1").arg(_label))
            return
        }
        if (_dragOpen) {
            _dragOpen = false
            EditorState.commitPreviewDrag()
        }
        editing = false
        slider.value = currentValue
    }

    function _sliderMoved() {
        const v = slider.value
        liveValue = v
        EditorState.showKeyframeGraphProperty(propDef.key)
        EditorState.previewSetClipKeyframe(EditorState.selectedTrack, EditorState.selectedClip, propDef.key,
                                           EditorState.playheadSeconds, v)
    }

    onKeyframeListChanged: bumpValue()
    Component.onCompleted: syncEditors()
    // A row that goes away mid-press still ends its drag, so the live changes get their undo step.
    Component.onDestruction: {
        if (_dragOpen) {
            _dragOpen = false
            EditorState.commitPreviewDrag()
        }
    }

    Connections {
        target: EditorState
        function onPlayheadSecondsChanged() { row.bumpValue() }
        function onTracksChanged() { row.bumpValue() }
        function onSelectedClipDataChanged() { row.bumpValue() }
    }

    Row {
        objectName: "headerLine"
        width: row.width
        height: 18
        spacing: 6

        KeyframeDiamond {
            objectName: "keyframeDiamond"
            anchors.verticalCenter: parent.verticalCenter
            accentColor: row.graphColor
            animated: row.animated
            keysEnabled: row.keyframesEnabled
            tooltip: !row.animated ? qsTr("%1 has no keyframes yet").arg(row._label)
                   : row.keyframesEnabled ? qsTr("Turn off %1's keyframes — they are kept, but stop animating").arg(row._label)
                   : qsTr("Turn %1's keyframes back on").arg(row._label)
            onToggled: row._toggleKeys()
        }

        Item {
            objectName: "labelZone"
            width: row._labelZoneWidth
            height: parent.height
            anchors.verticalCenter: parent.verticalCenter

            Text {
                objectName: "propertyLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth + 2, parent.width)
                text: row._label
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                font.weight: row.animated && row.keyframesEnabled ? Font.Medium : Font.Normal
                color: row.animated && row.keyframesEnabled ? Theme.panelForeground : Theme.mutedForeground
            }
        }

        Row {
            id: easingChips
            objectName: "easingChips"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Repeater {
                model: [
                    { mode: "linear", text: qsTr("Straight"), width: 28,
                      tooltip: qsTr("Straight — changes at a steady rate between keyframes") },
                    { mode: "ease", text: qsTr("Ease"), width: 36, tooltip: qsTr("Ease — accelerates out and decelerates in") },
                    { mode: "hold", text: qsTr("Jump"), width: 34, tooltip: qsTr("Jump — holds the value until the next keyframe") },
                ]

                ThemedChip {
                    required property var modelData
                    objectName: "chip_" + modelData.mode
                    anchors.verticalCenter: parent.verticalCenter
                    // At least the set width, never narrower than its label.
                    width: Math.max(modelData.width, implicitWidth)
                    chipHeight: 18
                    horizontalPadding: Theme.spacingSm
                    text: modelData.text
                    tooltip: modelData.tooltip
                    enabled: row.activeKey !== null
                    selected: row.interpolationMode === modelData.mode
                    onClicked: row.setInterpolation(modelData.mode)
                }
            }
        }
    }

    Row {
        objectName: "valueLine"
        width: row.width
        spacing: 6

        IconButton {
            objectName: "keyButton"
            anchors.verticalCenter: parent.verticalCenter
            buttonSize: 24
            iconSize: 16
            glyph: row.activeKey ? Theme.icons.diamondMinus : Theme.icons.diamondPlus
            tooltip: row.activeKey ? qsTr("Remove %1's keyframe at the playhead").arg(row._label)
                                   : qsTr("Add a keyframe for %1 at the playhead").arg(row._label)
            onClicked: row._keyButtonClicked()
        }

        Item {
            objectName: "editorBox"
            width: row.width - 24 - 6
            height: row.useSlider ? 22 : 30
            anchors.verticalCenter: parent.verticalCenter

            ThemedTextField {
                id: field
                objectName: "valueField"
                anchors.fill: parent
                visible: !row.useSlider
                verticalAlignment: TextInput.AlignVCenter
                rightPadding: row._unitText !== "" ? 22 : 8
                onTextEdited: {
                    row._fieldPending = true
                    row.editing = true
                    const v = row.parseInput(text)
                    if (!isNaN(v))
                        row.liveValue = v
                }
                // Enter commits what the field holds. The focus leaving commits only typed text, so
                // passing through the field writes no key; whichever of this and the focus change
                // comes first finishes the entry, the other finds nothing pending.
                onEditingFinished: {
                    if (activeFocus || row._fieldPending)
                        row._finishField()
                }
                onActiveFocusChanged: {
                    if (activeFocus) {
                        row.editing = true
                        row.liveValue = row.currentValue
                        return
                    }
                    if (row._fieldPending)
                        row._finishField()
                    row.editing = false
                    text = row.formatValue(row.currentValue)
                }

                Text {
                    objectName: "unitLabel"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    z: 1
                    visible: row._unitText !== ""
                    text: row._unitText
                    color: Theme.mutedForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }
            }

            Row {
                anchors.fill: parent
                visible: row.useSlider
                spacing: 8

                ThemedSlider {
                    id: slider
                    objectName: "valueSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - readout.width - parent.spacing
                    from: row.sliderFrom
                    to: row.sliderTo
                    enabled: row.useSlider
                    onPressedChanged: row._sliderPressedChanged()
                    onMoved: row._sliderMoved()
                }

                Text {
                    id: readout
                    objectName: "valueReadout"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(44, implicitWidth)
                    horizontalAlignment: Text.AlignRight
                    text: row.displayReadout(row.displayedValue)
                    color: Theme.panelForeground
                    font.family: Theme.monoFontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeSm)
                }
            }
        }
    }
}
