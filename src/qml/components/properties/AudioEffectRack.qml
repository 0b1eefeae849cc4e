pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The audio tab's effect rack: the selected clip's audio effects as cards, one per effect in the
// clip's order. Without an installed audio effect it offers the audio effects pack; with effects
// available but none on the clip it leads to the sounds library. browseAudioEffectsRequested() asks the
// tab's host for that library.
Column {
    id: rack

    // Set by the tab: whether the clip plays sound, the audio-effect catalog (only its length is read)
    // and the clip's audio effects (EditorState.selectedClipAudioEffects).
    property bool hasAudio: false
    property var audioFxCatalog: []
    property var effects: []

    readonly property bool catalogEmpty: !audioFxCatalog || audioFxCatalog.length === 0
    readonly property int effectCount: effects ? effects.length : 0

    signal browseAudioEffectsRequested()

    spacing: Theme.spacingXl
    // Without sound and without effects nothing shows, and the rack takes no place in the tab.
    visible: hasAudio || effectCount > 0

    function _openAddonManager() {
        HostWindow.call(rack, "openAddonManager", ["audio-effects"])
    }

    Text {
        objectName: "audioEffectsCaption"
        visible: rack.hasAudio
        text: qsTr("Audio effects")
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    Text {
        objectName: "noAudioEffectsText"
        width: rack.width
        visible: rack.hasAudio && rack.catalogEmpty
        text: Addons.downloadsAvailable ? qsTr("No audio effects installed. Get the Audio Effects pack from Extras.")
                                        : qsTr("No audio effects installed.")
        wrapMode: Text.WordWrap
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    ThemedButton {
        objectName: "installAudioEffectsButton"
        width: rack.width
        visible: rack.hasAudio && rack.catalogEmpty && Addons.downloadsAvailable
        variant: "primary"
        text: qsTr("Install audio effects")
        onClicked: rack._openAddonManager()
    }

    EmptyState {
        objectName: "noAudioEffectsState"
        width: rack.width
        visible: rack.hasAudio && !rack.catalogEmpty && rack.effectCount === 0
        glyph: Theme.icons.headphones
        title: qsTr("No audio effects yet")
        hint: qsTr("Drag a preset from the Sounds library onto this clip, or click a preset card.")
        actionText: qsTr("Browse sounds")
        onActionTriggered: rack.browseAudioEffectsRequested()
    }

    // One card per position: a re-read of the same effects keeps the cards, and with them a held
    // slider, through the live updates of a drag.
    Repeater {
        model: rack.effectCount

        AudioEffectCard {
            required property int index
            objectName: "audioEffectCard"
            width: rack.width
            effectIndex: index
            effect: rack.effects[index] || ({})
        }
    }
}
