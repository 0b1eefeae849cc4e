pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// Body of the properties panel's "effects" tab: the face scan that face-anchored effects need (video
// clips only), then the selected clip's visual effects as cards. Every change is one controller call on
// the selected clip. browseEffectsRequested() asks the host for the effects library.
InspectorBody {
    id: root

    // The clip's visual effects, read again with every clip-data change.
    readonly property var selectedEffects: EditorState.selectedClipEffects
    readonly property bool hasEffects: !!selectedEffects && selectedEffects.length > 0

    // Face engine availability has no change notice: computed at creation and on the add-on manager's
    // kindChanged for the model or the engine.
    property bool runtimeReady: false
    property bool faceReady: false
    readonly property bool hasTrack: EditorState.selectedClipData.hasFaceTrack === true

    signal browseEffectsRequested()

    implicitHeight: content.height
    height: implicitHeight

    // Nothing is held outside the bindings.
    function refreshFields() {
    }

    function refreshAvailability() {
        runtimeReady = Addons.runtimeAvailable()
        faceReady = EditorState.faceDetectionAvailable() && runtimeReady
    }

    function _openAddonManager() {
        HostWindow.call(root, "openAddonManager", [root.runtimeReady ? "face-model" : "onnxruntime"])
    }

    Component.onCompleted: refreshAvailability()

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "face-model" || kind === "onnxruntime")
                root.refreshAvailability()
        }
    }

    Column {
        id: content
        objectName: "effectsColumn"
        width: root.width
        spacing: Theme.spacingXl

        Column {
            id: faceSection
            objectName: "faceSection"
            width: content.width
            spacing: Theme.spacingSm
            visible: root.clipKind === "video"

            readonly property bool detecting: EditorState.faceDetecting

            Text {
                objectName: "faceCaption"
                text: qsTr("Face tracking")
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            Text {
                objectName: "faceHint"
                width: faceSection.width
                visible: root.faceReady && !root.hasTrack && !faceSection.detecting
                text: qsTr("Scan this clip once, then the Funny Face effects will follow the face through it.")
                wrapMode: Text.WordWrap
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            ThemedButton {
                objectName: "detectFacesButton"
                width: faceSection.width
                visible: root.faceReady && !faceSection.detecting
                text: root.hasTrack ? qsTr("Re-detect faces") : qsTr("Detect faces…")
                variant: root.hasTrack ? "ghost" : "secondary"
                onClicked: EditorState.detectFacesForClip(EditorState.selectedTrack, EditorState.selectedClip)
            }

            ThemedButton {
                objectName: "clearFaceTrackButton"
                width: faceSection.width
                visible: root.faceReady && root.hasTrack && !faceSection.detecting
                text: qsTr("Clear face track")
                variant: "ghost"
                onClicked: EditorState.clearFaceTrack(EditorState.selectedTrack, EditorState.selectedClip)
            }

            Text {
                objectName: "faceStatus"
                width: faceSection.width
                visible: faceSection.detecting
                text: EditorState.faceDetectStatus
                wrapMode: Text.WordWrap
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            ThemedProgressBar {
                objectName: "faceProgress"
                width: faceSection.width
                visible: faceSection.detecting
                value: EditorState.faceDetectProgress
            }

            ThemedButton {
                objectName: "cancelFacesButton"
                width: faceSection.width
                visible: faceSection.detecting
                text: qsTr("Cancel")
                variant: "ghost"
                onClicked: EditorState.cancelFaceDetection()
            }

            ThemedButton {
                objectName: "installFaceButton"
                width: faceSection.width
                visible: !root.faceReady && Addons.downloadsAvailable
                variant: "primary"
                text: root.runtimeReady ? qsTr("Download face detection (about 5 MB)") : qsTr("Install AI engine first")
                onClicked: root._openAddonManager()
            }

            PlacementNote {
                objectName: "facePlacement"
                width: faceSection.width
                visible: !root.faceReady && !Addons.downloadsAvailable
                kind: "face-model"
                runtimeReady: root.runtimeReady
            }
        }

        Column {
            objectName: "keyframingBlock"
            width: content.width
            spacing: 10
            visible: root.hasEffects

            Text {
                objectName: "keyframingHint"
                width: parent.width
                text: qsTr("Move to a time and click the diamond to add a keyframe there, then set its value. With Auto keyframes on, dragging a slider also creates them.")
                wrapMode: Text.WordWrap
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            ThemedChip {
                objectName: "autoKeyChip"
                text: qsTr("Auto keyframes")
                selected: EditorState.autoKeyEnabled
                onClicked: EditorState.autoKeyEnabled = !EditorState.autoKeyEnabled
            }
        }

        EmptyState {
            objectName: "noEffectsState"
            width: content.width
            visible: !root.hasEffects
            glyph: Theme.icons.wand
            title: qsTr("No effects yet")
            hint: qsTr("Drag a preset from the Effects library onto this clip, or click a preset card.")
            actionText: qsTr("Browse effects")
            onActionTriggered: root.browseEffectsRequested()
        }

        // One card per position: a re-read of the same effects keeps the cards, and with them a held
        // slider, through the live updates of a drag.
        Repeater {
            model: root.hasEffects ? root.selectedEffects.length : 0

            EffectCard {
                required property int index
                objectName: "effectCard"
                width: content.width
                effectIndex: index
                effect: root.selectedEffects[index] || ({})
            }
        }
    }
}
