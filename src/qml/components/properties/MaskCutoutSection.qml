import QtQuick
import Ornik

// The entry to the subject cut-out of a video clip: opens the cut-out window for the selected clip, or,
// while the cut-out model or the AI engine is missing, opens the add-on manager on what is missing (the
// engine first), or, without downloads, says where it goes. Neither availability query announces changes: both are asked once here and again when
// the add-on manager reports a change of their kind.
Column {
    id: section

    property bool segmentReady: false
    property bool runtimeReady: false
    readonly property bool ready: segmentReady && runtimeReady

    spacing: Theme.spacingSm

    function _openSegmentation() {
        const data = EditorState.selectedClipData || {}
        const start = data.start !== undefined && data.start !== null ? Number(data.start) : 0
        const duration = data.duration !== undefined && data.duration !== null ? Number(data.duration) : 0
        HostWindow.call(section, "openSegmentation", [EditorState.selectedTrack, EditorState.selectedClip, start, duration])
    }

    function _openAddonManager() {
        HostWindow.call(section, "openAddonManager", [section.runtimeReady ? "sam2-model" : "onnxruntime"])
    }

    Component.onCompleted: {
        segmentReady = EditorState.segmentationAvailable()
        runtimeReady = Addons.runtimeAvailable()
    }

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "sam2-model")
                section.segmentReady = EditorState.segmentationAvailable()
            else if (kind === "onnxruntime")
                section.runtimeReady = Addons.runtimeAvailable()
        }
    }

    InspectorCaption {
        objectName: "subjectCaption"
        text: qsTr("Subject")
    }

    ThemedButton {
        objectName: "cutOutButton"
        width: section.width
        visible: section.ready
        enabled: !EditorState.segmenting
        text: qsTr("Cut out subject…")
        onClicked: section._openSegmentation()
    }

    ThemedButton {
        objectName: "installCutoutButton"
        width: section.width
        visible: !section.ready && Addons.downloadsAvailable
        variant: "primary"
        text: section.runtimeReady ? qsTr("Download cutout AI (about 190 MB)") : qsTr("Install AI engine first")
        onClicked: section._openAddonManager()
    }

    PlacementNote {
        objectName: "cutoutPlacement"
        width: section.width
        visible: !section.ready && !Addons.downloadsAvailable
        kind: "sam2-model"
        runtimeReady: section.runtimeReady
    }
}
