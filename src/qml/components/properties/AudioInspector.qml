import QtQuick
import Ornik

// Body of the properties panel's "audio" tab. For an audio or video clip: the keyframed volume, noise
// removal, the clip's audio effects and captions made from its speech; for any other clip, and with
// nothing selected, a placeholder. Every change is one controller call on the selected clip.
// browseAudioEffectsRequested() asks the host for the sounds library.
InspectorBody {
    id: root

    readonly property bool hasAudio: clipKind === "audio" || clipKind === "video"
    // The clip's audio effects, read again with every clip-data change.
    readonly property var selectedAudioEffects: EditorState.selectedClipAudioEffects
    // The catalog has no change notice: it is fetched again only when hasAudio changes.
    readonly property var audioFxCatalog: hasAudio ? EditorState.audioEffectCatalog() : []
    readonly property var propVolume: ({ key: "volume", label: qsTr("Volume"), def: 1, decimals: 2 })

    signal browseAudioEffectsRequested()

    implicitHeight: audioTabColumn.height
    height: implicitHeight

    // Nothing is held outside the bindings.
    function refreshFields() {
    }

    // The volume keys as the clip map gives them; an empty list when the map has none.
    function volumePoints() {
        const keyframes = root.clipData ? root.clipData.keyframes : undefined
        const entry = keyframes ? keyframes.volume : undefined
        return entry && entry.points ? entry.points : []
    }

    Column {
        id: audioTabColumn
        objectName: "audioTabColumn"
        width: root.width
        spacing: Theme.spacingXl

        EmptyState {
            objectName: "noAudioPlaceholder"
            width: audioTabColumn.width
            visible: !root.hasAudio
            compact: true
            glyph: Theme.icons.volumeOff
            title: qsTr("No audio")
            hint: qsTr("This clip has no audio track.")
        }

        PropertyKeyframeRow {
            objectName: "row_volume"
            width: root.width
            visible: root.hasAudio
            propDef: root.propVolume
            keyframeList: root.volumePoints()
            useSlider: true
            sliderFrom: 0
            sliderTo: 2
            percent: true
        }

        InspectorSeparator {
            objectName: "volumeSeparator"
            visible: root.hasAudio
        }

        AudioDenoiseSection {
            objectName: "denoiseSection"
            width: audioTabColumn.width
            visible: root.hasAudio
        }

        InspectorSeparator {
            objectName: "denoiseSeparator"
            visible: root.hasAudio
        }

        AudioEffectRack {
            objectName: "audioEffectRack"
            width: audioTabColumn.width
            hasAudio: root.hasAudio
            audioFxCatalog: root.audioFxCatalog
            effects: root.selectedAudioEffects
            onBrowseAudioEffectsRequested: root.browseAudioEffectsRequested()
        }

        InspectorSeparator {
            objectName: "rackSeparator"
            visible: root.hasAudio
        }

        AudioSubtitleSection {
            objectName: "subtitleSection"
            width: audioTabColumn.width
            visible: root.hasAudio
        }
    }
}
