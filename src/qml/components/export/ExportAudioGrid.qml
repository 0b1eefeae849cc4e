import QtQuick
import Ornik

// The audio encoder and its bitrate side by side, each column half the width; the bitrate column is
// hidden for a lossless encoder, leaving its room empty. The owner keeps the state: it handles
// `codecActivated` with the picked row's index and `bitrateChosen` with the rounded entry.
Row {
    id: grid

    property var codecs: []
    property bool lossless: false
    property int audioBitrateKbps: 192
    readonly property alias codecCombo: audioCodecCombo
    readonly property real columnWidth: Math.max(0, (width - spacing) / 2)

    signal codecActivated(int index)
    signal bitrateChosen(int kbps)

    spacing: Theme.spacingLg

    Column {
        width: grid.columnWidth
        spacing: Theme.spacingSm

        ThemedLabel {
            size: "sm"
            text: qsTr("Audio encoder")
        }

        ThemedComboBox {
            id: audioCodecCombo
            objectName: "audioCodecCombo"
            width: parent.width
            textRole: "label"
            valueRole: "id"
            model: grid.codecs
            onActivated: (index) => grid.codecActivated(index)
        }
    }

    Column {
        objectName: "audioBitrateColumn"
        width: grid.columnWidth
        spacing: Theme.spacingSm
        visible: !grid.lossless

        ThemedLabel {
            size: "sm"
            text: qsTr("Bitrate (kbps)")
        }

        ThemedNumberField {
            id: audioBitrateField
            objectName: "audioBitrateField"
            width: parent.width
            from: 32
            to: 512
            step: 16
            unit: "kbps"
            onEdited: (value) => grid.bitrateChosen(Math.round(value))
        }

        Binding {
            target: audioBitrateField
            property: "value"
            value: grid.audioBitrateKbps
        }
    }
}
