import QtQuick
import Ornik

// One shader parameter of a transition: its label and readout, under them a switch for a boolean
// parameter or a slider for a numeric one. A switch is one controller call; a slider drag is one
// preview drag, which the controller records as one undo step on release. The row reads its
// parameter map from the host on every re-read, so a held slider lives through the live updates.
Column {
    id: row

    // One entry of the transition's `params`: key, label, min, max, isBoolean, value.
    property var param: ({})
    // Address of the edits: the track index and the transition id at the time of the call.
    property int editTrack: -1
    property string transitionId: ""

    readonly property string paramKey: param && param.key !== undefined ? String(param.key) : ""
    readonly property bool isBoolean: !!(param && param.isBoolean)
    readonly property real minValue: param && param.min !== undefined ? Number(param.min) : 0
    readonly property real maxValue: param && param.max !== undefined ? Number(param.max) : 1
    readonly property bool switchedOn: !!(param && param.value)
    readonly property real storedValue: param && param.value !== undefined ? Number(param.value) : minValue

    spacing: 4

    Row {
        objectName: "trParamLine"
        width: row.width
        spacing: 8

        Text {
            objectName: "trParamLabel"
            width: Math.max(0, row.width - 48)
            anchors.verticalCenter: parent.verticalCenter
            text: row.param && row.param.label !== undefined ? String(row.param.label) : row.paramKey
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            elide: Text.ElideRight
        }

        Text {
            objectName: "trParamReadout"
            width: 40
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            // A wide range reads with one decimal, a narrow one with two; the slider's own value, so
            // that the readout follows a drag.
            text: row.isBoolean ? (row.switchedOn ? qsTr("On") : qsTr("Off"))
                                : trParamSlider.value.toFixed(Math.abs(row.maxValue - row.minValue) >= 10 ? 1 : 2)
            color: Theme.panelForeground
            font.family: Theme.monoFontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
        }
    }

    ThemedSwitch {
        objectName: "trParamSwitch"
        visible: row.isBoolean
        checked: row.switchedOn
        onToggled: EditorState.setTransitionParam(row.editTrack, row.transitionId, row.paramKey, checked ? 1 : 0)
    }

    PreviewDragSlider {
        id: trParamSlider
        objectName: "trParamSlider"
        width: row.width
        visible: !row.isBoolean
        from: row.minValue
        to: row.maxValue
        storedValue: row.storedValue
        undoText: "Edit transition"
        onLiveChanged: (value) => EditorState.previewSetTransitionParam(row.editTrack, row.transitionId,
                                                                        row.paramKey, value)
    }
}
