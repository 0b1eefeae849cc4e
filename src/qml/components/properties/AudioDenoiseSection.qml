import QtQuick
import Ornik

// The noise part of the audio tab: "Remove noise…" opens the main window's noise-removal window on the
// selected clip once the noise model and the AI engine are both there; otherwise one button opens the
// add-on manager on what is missing, the engine first, or, without downloads, a note says where it goes.
// Neither check announces changes: both are taken when the section is made and again only on the add-on
// manager's kindChanged for their own kind.
Column {
    id: section

    property bool denoiseReady: false
    property bool runtimeReady: false

    spacing: Theme.spacingSm

    function _openDenoise() {
        // Read afresh: the duration may have changed since the map was last read.
        const data = EditorState.selectedClipData
        const duration = data && data.duration !== undefined ? Number(data.duration) : 0
        HostWindow.call(section, "openDenoise",
                        [EditorState.selectedTrack, EditorState.selectedClip, isFinite(duration) ? duration : 0])
    }

    function _openAddonManager() {
        HostWindow.call(section, "openAddonManager", [section.runtimeReady ? "denoise-model" : "onnxruntime"])
    }

    Component.onCompleted: {
        denoiseReady = EditorState.denoiseAvailable()
        runtimeReady = Addons.runtimeAvailable()
    }

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "denoise-model")
                section.denoiseReady = EditorState.denoiseAvailable()
            else if (kind === "onnxruntime")
                section.runtimeReady = Addons.runtimeAvailable()
        }
    }

    InspectorCaption {
        objectName: "noiseCaption"
        text: qsTr("Noise")
    }

    ThemedButton {
        objectName: "removeNoiseButton"
        width: section.width
        visible: section.denoiseReady && section.runtimeReady
        enabled: !EditorState.denoising
        text: qsTr("Remove noise…")
        onClicked: section._openDenoise()
    }

    ThemedButton {
        objectName: "installDenoiseButton"
        width: section.width
        visible: (!section.denoiseReady || !section.runtimeReady) && Addons.downloadsAvailable
        variant: "primary"
        text: section.runtimeReady ? qsTr("Download noise removal (about 9 MB)") : qsTr("Install AI engine first")
        onClicked: section._openAddonManager()
    }

    PlacementNote {
        objectName: "denoisePlacement"
        width: section.width
        visible: (!section.denoiseReady || !section.runtimeReady) && !Addons.downloadsAvailable
        kind: "denoise-model"
        runtimeReady: section.runtimeReady
    }
}
