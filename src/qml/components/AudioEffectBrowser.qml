pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The library's sounds page: the audio-effect presets as cards behind category chips. A tap or "+"
// adds the preset to the primary selected clip; a card dragged onto a timeline clip adds it there
// (the timeline takes the drop). With no audio effect installed only a placeholder shows, whose button
// opens the add-on manager on its audio effects. Both lists are read when the page is made and again
// when the add-on manager reports that the audio effects changed.
Column {
    id: root

    property var _categories: []
    property var _catalog: []
    // {id, label} rows in catalog order.
    readonly property var categories: _categories
    // One row per audio effect: id, label, category, thumbnailPath, icon, ...
    readonly property var catalog: _catalog
    // Set by the chips; at first the first category.
    property string activeCategory: ""

    readonly property bool _empty: catalog.length === 0
    readonly property string _dragKey: "application/x-ornik-audio-effect"

    function applyPreset(effectId) {
        if (EditorState.selectedClip < 0)
            return
        EditorState.addAudioEffect(EditorState.selectedTrack, EditorState.selectedClip, effectId)
    }

    // A category that is still listed stays active after a re-read.
    function _readLists() {
        _categories = EditorState.audioEffectCategories() || []
        _catalog = EditorState.audioEffectCatalog() || []
        if (!_categories.some(row => String(row.id) === activeCategory))
            activeCategory = _categories.length > 0 ? String(_categories[0].id) : ""
    }

    function _openAddonManager() {
        HostWindow.call(root, "openAddonManager", ["audio-effects"])
    }

    spacing: 0

    Component.onCompleted: _readLists()

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "audio-effects")
                root._readLists()
        }
    }

    EmptyState {
        objectName: "audioEffectsEmpty"
        width: root.width
        height: root._empty ? root.height : 0
        visible: root._empty
        glyph: Theme.icons.headphones
        title: qsTr("No audio effects")
        // The way to Extras only where the build can download.
        hint: Addons.downloadsAvailable ? qsTr("Install the Audio Effects pack from Extras to browse presets here.")
                                        : qsTr("Audio effect packs add presets here.")
        actionText: Addons.downloadsAvailable ? qsTr("Install audio effects") : ""
        onActionTriggered: root._openAddonManager()
    }

    PresetBrowserTip {
        id: tip
        width: root.width - 24
        collapsed: root._empty
        text: EditorState.selectedClip >= 0 ? qsTr("Drag a preset onto a clip, or click to apply to the selection")
                                             : qsTr("Drag a preset onto a clip in the timeline")
    }

    PresetCategoryStrip {
        id: strip
        width: root.width
        visible: !root._empty
        height: root._empty ? 0 : 34
        categories: root.categories
        activeCategory: root.activeCategory
        onCategoryChosen: (categoryId) => root.activeCategory = categoryId
    }

    PresetGridArea {
        objectName: "presetArea"
        width: root.width
        visible: !root._empty
        height: root._empty ? 0 : Math.max(0, root.height - tip.height - strip.height)
        model: root.catalog
        delegate: PresetCard {
            activeCategory: root.activeCategory
            dragKey: root._dragKey
            canApply: EditorState.selectedClip >= 0
            iconFallback: true
            restFill: Theme.panelBackground
            hoverFill: Theme.panelAccent
            onApplyRequested: (presetId) => root.applyPreset(presetId)
        }
    }
}
