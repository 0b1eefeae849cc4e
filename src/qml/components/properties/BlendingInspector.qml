import QtQuick
import Ornik

// Body of the properties panel's "blending" tab: the blend mode of the selected clip, how its colours
// combine with the tracks beneath it. Audio clips get a placeholder. The mode is read from the selected
// clip map; a choice is one controller call on the selected clip.
InspectorBody {
    id: root

    readonly property bool isAudio: clipKind === "audio"
    // The clip's mode id; a missing or empty field reads as "normal".
    readonly property string blendMode: {
        const mode = root.clipData ? root.clipData.blendMode : undefined
        return mode === undefined || mode === null || mode === "" ? "normal" : String(mode)
    }

    implicitHeight: contentCol.height
    height: implicitHeight

    // Nothing is held outside the bindings.
    function refreshFields() {
    }

    function _setMode(mode) {
        EditorState.setClipBlendMode(EditorState.selectedTrack, EditorState.selectedClip, mode)
    }

    Column {
        id: contentCol
        objectName: "contentCol"
        width: root.width
        spacing: Theme.spacingXl

        EmptyState {
            objectName: "videoOnlyPlaceholder"
            width: contentCol.width
            visible: root.isAudio
            compact: true
            glyph: Theme.icons.film
            title: qsTr("Video only")
            hint: qsTr("This tab does not apply to audio clips.")
        }

        InspectorCaption {
            objectName: "blendHeading"
            visible: !root.isAudio
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            text: qsTr("How layers mix")
        }

        InspectorCaption {
            objectName: "blendDescription"
            visible: !root.isAudio
            opacity: 0.8
            text: qsTr("How this clip's colours combine with the tracks beneath it.")
        }

        ThemedComboBox {
            id: blendModeBox
            objectName: "blendModeBox"
            width: contentCol.width
            visible: !root.isAudio
            tooltip: qsTr("How this clip blends with the layers below")

            readonly property var modeIds: ["normal", "multiply", "screen", "overlay", "add", "darken", "lighten"]
            readonly property var labels: ({
                normal: qsTr("Normal"), multiply: qsTr("Multiply"), screen: qsTr("Screen"),
                overlay: qsTr("Overlay"), add: qsTr("Add"), darken: qsTr("Darken"), lighten: qsTr("Lighten")
            })

            model: modeIds.map(id => ({ id: id, label: labels[id] }))
            textRole: "label"
            valueRole: "id"
            currentIndex: Math.max(0, modeIds.indexOf(root.blendMode))
            // The row has moved to the choice first; the same mode again is still sent.
            onActivated: (index) => root._setMode(modeIds[index])
        }

        ThemedButton {
            objectName: "resetBlendButton"
            visible: !root.isAudio && root.blendMode !== "normal"
            variant: "ghost"
            glyph: Theme.icons.reset
            text: qsTr("Reset to Normal")
            onClicked: root._setMode("normal")
        }
    }
}
