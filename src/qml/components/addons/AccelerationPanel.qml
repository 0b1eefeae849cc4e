pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// How AI runs: the choice between automatic, this computer and the installed runtimes and providers,
// with a note on what an AI engine unlocks, a restart notice, and what is on disk: the runtime with its
// version and variant, and each tool's model, found or where it goes. The service's answers search the
// disk, so they are read once on creation and again only when an engine or model kind changes.
Column {
    id: root

    property var options: []
    property bool runtimeReady: false
    property bool restartRequired: false
    // {runtime: {present, version, variant, folder, hint}, models: [{kind, present, folder, hint}]}
    property var status: ({ runtime: {}, models: [] })
    // The dialog lists engine add-ons below, so the invitation to install one has something to point at.
    property bool engineRowsListed: false

    readonly property var _modelKinds: ["whisper-model", "sam2-model", "face-model", "denoise-model"]

    function reload() {
        options = Addons.accelerationOptions()
        runtimeReady = Addons.runtimeAvailable()
        restartRequired = Addons.runtimeRestartRequired()
        status = Addons.aiStatus()
    }

    function modelLabel(kind) {
        switch (kind) {
        case "whisper-model": return qsTr("Speech to subtitles")
        case "sam2-model": return qsTr("Subject cutout")
        case "face-model": return qsTr("Face tracking")
        case "denoise-model": return qsTr("Noise removal")
        default: return kind
        }
    }

    function runtimeText(runtime) {
        if (!runtime || !runtime.present)
            return runtime && runtime.hint ? runtime.hint : ""
        const name = runtime.version ? qsTr("ONNX Runtime %1").arg(runtime.version) : qsTr("ONNX Runtime")
        return qsTr("AI engine: %1 (%2) in %3").arg(name).arg(runtime.variant).arg(runtime.folder)
    }

    function modelText(model) {
        return model.present ? qsTr("%1: found in %2").arg(modelLabel(model.kind)).arg(model.folder)
                             : qsTr("%1: %2").arg(modelLabel(model.kind)).arg(model.hint)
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
            if (kind === "onnxruntime" || kind === "onnxruntime-ep" || root._modelKinds.indexOf(kind) >= 0)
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
              : root.engineRowsListed
                ? qsTr("Install an AI Engine below to unlock auto captions, subject cutout, funny face effects, and noise removal.")
                : qsTr("Auto captions, subject cutout, funny face effects, and noise removal need an AI engine and their models, which don't come with Ornik. Place them where the lines below say.")
    }

    Column {
        objectName: "aiPieces"
        width: root.width
        spacing: Theme.spacingXs
        topPadding: Theme.spacingSm

        TextEdit {
            objectName: "runtimeLine"
            width: parent.width
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            color: root.status.runtime && root.status.runtime.present ? Theme.foreground : Theme.mutedForeground
            selectionColor: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            text: root.runtimeText(root.status.runtime)
        }

        Repeater {
            model: root.status.models || []
            delegate: TextEdit {
                required property var modelData
                objectName: "modelLine_" + modelData.kind
                width: parent.width
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: modelData.present ? Theme.foreground : Theme.mutedForeground
                selectionColor: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                text: root.modelText(modelData)
            }
        }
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
