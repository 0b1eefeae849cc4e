pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// One visual effect of the selected clip: a header with its name and the remove button, then one
// control per parameter: a switch for a boolean parameter, an animatable keyframe row for any other.
// The card reads its effect map from the host on every re-read, so a held slider lives through the
// live updates of its drag.
Column {
    id: card

    // An element of EditorState.selectedClipEffects: label and params; its position is `effectIndex`.
    property var effect: ({})
    property int effectIndex: -1

    readonly property var params: effect && effect.params ? effect.params : []

    spacing: 6

    // Decimals of a numeric parameter's row: one for a range of 10 or more, else two.
    function decimalsFor(param) {
        return Math.abs(Number(param.max) - Number(param.min)) >= 10 ? 1 : 2
    }

    function keyPoints(param) {
        const keyframes = param ? param.keyframes : undefined
        return keyframes && keyframes.points ? keyframes.points : []
    }

    Rectangle {
        objectName: "effectHeader"
        width: card.width
        height: headerRow.implicitHeight + 8
        radius: Theme.radiusSm
        color: Theme.panelAccent

        Row {
            id: headerRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 8
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter

            Text {
                objectName: "effectName"
                width: Math.max(0, headerRow.width - 28)
                anchors.verticalCenter: parent.verticalCenter
                text: card.effect && card.effect.label !== undefined ? String(card.effect.label) : ""
                elide: Text.ElideRight
                color: Theme.panelForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
                font.weight: Font.Medium
            }

            IconButton {
                objectName: "removeEffectButton"
                anchors.verticalCenter: parent.verticalCenter
                glyph: Theme.icons.x
                variant: "ghost"
                buttonSize: 22
                iconSize: 12
                tooltip: qsTr("Remove effect")
                onClicked: EditorState.removeEffect(EditorState.selectedTrack, EditorState.selectedClip, card.effectIndex)
            }
        }
    }

    Repeater {
        model: card.params.length

        Column {
            id: block
            required property int index
            readonly property var param: card.params[index] || ({})
            readonly property bool isBoolean: !!block.param.isBoolean
            readonly property bool switchedOn: !!block.param.value

            objectName: "effectParam"
            width: card.width
            spacing: 4

            Row {
                objectName: "switchLine"
                width: block.width
                spacing: 8
                visible: block.isBoolean

                Text {
                    objectName: "switchLabel"
                    width: Math.max(0, block.width - 48)
                    anchors.verticalCenter: parent.verticalCenter
                    text: block.param.label !== undefined ? String(block.param.label) : ""
                    elide: Text.ElideRight
                    color: Theme.mutedForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }

                Text {
                    objectName: "switchReadout"
                    width: 40
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: block.switchedOn ? qsTr("On") : qsTr("Off")
                    color: Theme.panelForeground
                    font.family: Theme.monoFontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }
            }

            ThemedSwitch {
                objectName: "paramSwitch"
                visible: block.isBoolean
                checked: block.switchedOn
                onToggled: EditorState.setEffectParam(EditorState.selectedTrack, EditorState.selectedClip, card.effectIndex,
                                                      String(block.param.key), checked ? 1 : 0)
            }

            // Made only for a numeric parameter, so that a switch row holds no keyframe row's queries.
            EffectParamRowLoader {
                objectName: "paramRowLoader"
                width: block.width
                active: !block.isBoolean
                visible: active
                param: block.param
                decimals: card.decimalsFor(block.param)
                keyPoints: card.keyPoints(block.param)
            }
        }
    }
}
