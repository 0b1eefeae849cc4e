pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// One audio effect of the selected clip: a header with its icon, its name and the remove button, then a
// row per parameter: a switch for a boolean parameter, a slider for any other, whose drag is one undo
// step. The card reads its effect map from the rack on every re-read, so a held slider lives through
// the live updates of its drag.
Column {
    id: card

    // An element of EditorState.selectedClipAudioEffects: label, icon, missing and params; its position
    // is `effectIndex`.
    property var effect: ({})
    property int effectIndex: -1

    readonly property bool missing: !!(effect && effect.missing)
    readonly property string label: effect && effect.label !== undefined ? String(effect.label) : ""
    readonly property var params: effect && effect.params ? effect.params : []

    spacing: 6

    Rectangle {
        objectName: "audioEffectHeaderBox"
        width: card.width
        height: audioEffectHeader.implicitHeight + 8
        radius: Theme.radiusSm
        color: Theme.panelAccent

        Row {
            id: audioEffectHeader
            objectName: "audioEffectHeader"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 8
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            IconGlyph {
                objectName: "audioEffectIcon"
                anchors.verticalCenter: parent.verticalCenter
                glyph: card.effect && card.effect.icon ? String(card.effect.icon) : "audio-lines"
                iconSize: 14
                iconColor: Theme.mutedForeground
            }

            Text {
                objectName: "audioEffectName"
                width: Math.max(0, audioEffectHeader.width - 28 - 20)
                anchors.verticalCenter: parent.verticalCenter
                text: card.missing ? qsTr("%1 (not installed)").arg(card.label) : card.label
                elide: Text.ElideRight
                color: Theme.panelForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
                font.weight: Font.Medium
            }

            IconButton {
                objectName: "removeAudioEffectButton"
                anchors.verticalCenter: parent.verticalCenter
                glyph: Theme.icons.x
                variant: "ghost"
                buttonSize: 22
                iconSize: 12
                tooltip: qsTr("Remove audio effect")
                onClicked: EditorState.removeAudioEffect(EditorState.selectedTrack, EditorState.selectedClip, card.effectIndex)
            }
        }
    }

    Repeater {
        model: card.params.length

        Column {
            id: audioParamRow
            required property int index
            readonly property var param: card.params[index] || ({})
            readonly property string paramKey: param.key !== undefined ? String(param.key) : ""
            readonly property bool isBoolean: !!param.isBoolean
            readonly property real minValue: param.min !== undefined ? Number(param.min) : 0
            readonly property real maxValue: param.max !== undefined ? Number(param.max) : 1
            // A stored boolean arrives as 1 or 0, an unstored one as its default's bool.
            readonly property bool switchedOn: !!Number(param.value)

            objectName: "audioParamRow"
            width: card.width
            spacing: 4

            Row {
                width: audioParamRow.width
                spacing: 8

                Text {
                    objectName: "audioParamLabel"
                    width: Math.max(0, audioParamRow.width - 48)
                    anchors.verticalCenter: parent.verticalCenter
                    text: audioParamRow.param.label !== undefined ? String(audioParamRow.param.label) : ""
                    elide: Text.ElideRight
                    color: Theme.mutedForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }

                Text {
                    objectName: "audioParamValue"
                    width: 40
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    // The slider's own value, so that the text follows a drag.
                    text: audioParamRow.isBoolean ? (audioParamRow.switchedOn ? qsTr("On") : qsTr("Off"))
                        : audioParamSlider.value.toFixed(Math.abs(audioParamRow.maxValue - audioParamRow.minValue) >= 10 ? 1 : 2)
                    color: Theme.panelForeground
                    font.family: Theme.monoFontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }
            }

            ThemedSwitch {
                objectName: "audioParamSwitch"
                visible: audioParamRow.isBoolean
                checked: audioParamRow.switchedOn
                onToggled: EditorState.setAudioEffectParam(EditorState.selectedTrack, EditorState.selectedClip, card.effectIndex,
                                                           audioParamRow.paramKey, checked ? 1 : 0)
            }

            PreviewDragSlider {
                id: audioParamSlider
                objectName: "audioParamSlider"
                width: audioParamRow.width
                visible: !audioParamRow.isBoolean
                from: audioParamRow.minValue
                to: audioParamRow.maxValue
                storedValue: audioParamRow.isBoolean ? 0 : Number(audioParamRow.param.value)
                undoText: qsTr("Edit audio effect")
                onLiveChanged: (value) => EditorState.previewSetAudioEffectParam(EditorState.selectedTrack, EditorState.selectedClip,
                                                                                 card.effectIndex, audioParamRow.paramKey, value)
            }
        }
    }
}
