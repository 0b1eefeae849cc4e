import QtQuick
import Ornik

// How AI runs: the choice between automatic, this computer and the installed runtimes and providers,
// with a note on what an AI engine unlocks and a restart notice. The service's answers search the disk,
// so they are read once on creation and again only when an engine kind changes.
Column {
    id: root

    property var options: []
    property bool runtimeReady: false
    property bool restartRequired: false

    function reload() {
        options = Addons.accelerationOptions()
        runtimeReady = Addons.runtimeAvailable()
        restartRequired = Addons.runtimeRestartRequired()
    }

    // Row of the current choice in `list`; 0 (automatic) when no row has it.
    function rowOfChoice(list) {
        const choice = Addons.acceleration()
        const row = (list || []).findIndex(option => option.value === choice)
        return row >= 0 ? row : 0
    }

    spacing: Theme.spacingSm

    Component.onCompleted: reload()

    Connections {
        target: Addons
        function onKindChanged(kind) {
            if (kind === "onnxruntime" || kind === "onnxruntime-ep")
                root.reload()
        }
    }

    ThemedLabel {
        size: "sm"
        tone: "default"
        wrapMode: Text.NoWrap
        text: qsTr("How AI runs")
    }

    ThemedComboBox {
        id: accelerationBox
        objectName: "accelerationBox"
        width: 260
        model: root.options
        textRole: "label"
        valueRole: "value"
        currentIndex: root.rowOfChoice(root.options)
        onActivated: (index) => Addons.setAcceleration(root.options[index].value)
    }

    ThemedLabel {
        objectName: "accelerationHint"
        width: root.width
        size: "sm"
        text: root.runtimeReady
              ? qsTr("Automatic picks the fastest option you have installed, and uses this computer if the graphics card can't help.")
              : qsTr("Install an AI Engine below to unlock auto captions, subject cutout, funny face effects, and noise removal.")
    }

    ThemedLabel {
        objectName: "restartNotice"
        width: root.width
        size: "sm"
        color: Theme.destructive
        visible: root.restartRequired
        text: qsTr("Restart Ornik for this to take effect.")
    }
}
