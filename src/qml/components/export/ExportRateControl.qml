import QtQuick
import Ornik

// Rate control of the video encoder: the "Constant Quality" and "Bitrate" toggles over the quality
// slider or the bitrate field of the chosen mode. It shows the owner's values and reports the user's
// changes through the signals; the owner updates its state and the controls follow it.
Column {
    id: block

    property string rateControl: "crf"
    property int crf: 23
    property int videoBitrateKbps: 12000
    property bool supportsCrf: false
    property bool supportsBitrate: false

    signal rateControlChosen(string mode)
    signal crfChosen(int value)
    signal bitrateChosen(int kbps)

    spacing: Theme.spacingMd

    Row {
        spacing: Theme.spacingMd

        // A click has flipped `checked` before onClicked runs; the binding puts the state back.
        ThemedToggleButton {
            objectName: "crfToggle"
            text: qsTr("Constant Quality")
            checked: block.rateControl === "crf"
            enabled: block.supportsCrf
            onClicked: {
                if (block.supportsCrf)
                    block.rateControlChosen("crf")
                checked = Qt.binding(() => block.rateControl === "crf")
            }
        }

        ThemedToggleButton {
            objectName: "bitrateToggle"
            text: qsTr("Bitrate")
            checked: block.rateControl === "bitrate"
            enabled: block.supportsBitrate
            onClicked: {
                if (block.supportsBitrate)
                    block.rateControlChosen("bitrate")
                checked = Qt.binding(() => block.rateControl === "bitrate")
            }
        }
    }

    Column {
        objectName: "qualityBlock"
        width: parent.width
        visible: block.rateControl === "crf" && block.supportsCrf
        spacing: Theme.spacingSm

        ThemedLabel {
            objectName: "crfLabel"
            size: "sm"
            text: qsTr("RF %1").arg(block.crf)
        }

        ThemedSlider {
            objectName: "crfSlider"
            width: parent.width
            from: 0
            to: 51
            stepSize: 1
            value: block.crf
            valueFormatter: (v) => qsTr("RF %1").arg(Math.round(v))
            onMoved: block.crfChosen(Math.round(value))
        }

        Item {
            width: parent.width
            implicitHeight: higherLabel.implicitHeight

            ThemedLabel {
                id: higherLabel
                anchors.left: parent.left
                text: qsTr("Higher quality")
            }

            ThemedLabel {
                anchors.right: parent.right
                text: qsTr("Lower quality")
            }
        }
    }

    Row {
        objectName: "bitrateBlock"
        visible: block.rateControl === "bitrate" && block.supportsBitrate
        spacing: Theme.spacingMd

        ThemedLabel {
            anchors.verticalCenter: parent.verticalCenter
            size: "sm"
            text: qsTr("Bitrate (kbps)")
        }

        ThemedNumberField {
            id: bitrateField
            objectName: "videoBitrateField"
            width: 120
            from: 100
            to: 100000
            step: 100
            unit: "kbps"
            onEdited: (value) => block.bitrateChosen(Math.round(value))
        }

        // The field writes its own value while committing; this keeps it on the owner's state.
        Binding {
            target: bitrateField
            property: "value"
            value: block.videoBitrateKbps
        }
    }
}
