pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The keyframe lane's gutter, as wide as the track headers: the title with the two beat-layer buttons,
// one chip per series (a display filter: it hides or shows its curve and stays in place) and the status.
Item {
    id: gutter

    // The state of the lane that owns this gutter.
    required property KeyframeGraphState lane

    readonly property string statusText: {
        const keys = lane.keyCount === 0 ? qsTr("No keyframes") : lane.keyCount + qsTr(" keyframe(s)")
        if (!EditorState.beatGridVisible || !lane.analyzed)
            return keys
        if (lane.bpm > 0)
            return keys + " · " + Math.round(lane.bpm) + qsTr(" BPM")
        return keys + qsTr(" · no beat found")
    }

    function chipTooltip(s) {
        const name = lane.clipSeries.propertyLabel(s.prop)
        const state = s.enabled ? name : qsTr("%1 (keyframes off)").arg(name)
        return s.shown ? qsTr("%1 — click to hide this curve").arg(state) : qsTr("%1 — click to show this curve").arg(state)
    }

    clip: true

    Column {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4

        Row {
            spacing: 4

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Keyframes")
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                font.weight: Font.Medium
            }

            IconButton {
                objectName: "beatGridButton"
                anchors.verticalCenter: parent.verticalCenter
                variant: "text"
                buttonSize: 20
                iconSize: 14
                glyph: Theme.icons.music
                enabled: !EditorState.beatAnalysisRunning
                active: EditorState.beatGridVisible
                tooltip: EditorState.beatAnalysisRunning ? qsTr("Analyzing…")
                       : EditorState.beatGridVisible ? qsTr("Hide the beat markers")
                       : qsTr("Find the beat and show markers")
                onClicked: {
                    if (EditorState.beatGridVisible)
                        EditorState.beatGridVisible = false
                    else
                        gutter.lane.showBeatLayer(true)
                }
            }

            IconButton {
                objectName: "onsetsButton"
                anchors.verticalCenter: parent.verticalCenter
                variant: "text"
                buttonSize: 20
                iconSize: 14
                glyph: Theme.icons.audioLines
                enabled: !EditorState.beatAnalysisRunning
                active: EditorState.onsetsVisible
                tooltip: EditorState.beatAnalysisRunning ? qsTr("Analyzing…")
                       : EditorState.onsetsVisible ? qsTr("Hide hits")
                       : qsTr("Find beats and hits in the audio under this clip")
                onClicked: {
                    if (EditorState.onsetsVisible)
                        EditorState.onsetsVisible = false
                    else
                        gutter.lane.showBeatLayer(false)
                }
            }
        }

        Flow {
            objectName: "chipFlow"
            width: parent.width
            spacing: 3

            Repeater {
                objectName: "seriesChips"
                model: gutter.lane.allSeries
                delegate: ThemedChip {
                    required property var modelData
                    objectName: "chip_" + modelData.prop
                    variant: "primary"
                    chipHeight: 18
                    horizontalPadding: 3
                    accentColor: modelData.color
                    text: modelData.label
                    selected: modelData.shown
                    opacity: modelData.enabled ? 1 : 0.5
                    tooltip: gutter.chipTooltip(modelData)
                    onClicked: gutter.lane.toggleSeries(modelData)
                }
            }
        }

        Text {
            objectName: "keyframeStatus"
            width: parent.width
            text: gutter.statusText
            wrapMode: Text.WordWrap
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.panelBorder
    }
}
