pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The library's effects page: a hint line, the category chips and the cards of the active category's
// visual-effect presets. A tap or "+" adds the preset to the primary selected clip; a card dragged
// onto a timeline clip adds it there (the timeline takes the drop). Both lists are read when the page
// is made and again when the add-on manager reports that the effects changed.
Column {
    id: root

    property var _categories: []
    property var _catalog: []
    // {id, label} rows: the four built-in categories first, then the catalog's others.
    readonly property var categories: _categories
    // Cards of the active category; 0 shows the empty state in the grid's place.
    readonly property int shownCount: _catalog.filter(row => String(row.category) === activeCategory).length
    // Set by the chips; at first the first category.
    property string activeCategory: ""

    readonly property string _dragKey: "application/x-ornik-effect"

    function applyPreset(effectId) {
        if (EditorState.selectedClip < 0)
            return
        EditorState.addEffect(EditorState.selectedTrack, EditorState.selectedClip, effectId)
    }

    // A category that is still listed stays active after a re-read.
    function _openAddonManager() {
        HostWindow.call(root, "openAddonManager", ["effects"])
    }

    function _readLists() {
        _categories = EditorState.effectCategories() || []
        _catalog = EditorState.effectCatalog() || []
        if (!_categories.some(row => String(row.id) === activeCategory))
            activeCategory = _categories.length > 0 ? String(_categories[0].id) : ""
    }

    spacing: 0

    Component.onCompleted: _readLists()

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "effects")
                root._readLists()
        }
    }

    PresetBrowserTip {
        id: tip
        width: root.width - 24
        text: EditorState.selectedClip >= 0 ? qsTr("Drag a preset onto a clip, or click to apply to the selection")
                                             : qsTr("Drag a preset onto a clip in the timeline")
    }

    PresetCategoryStrip {
        id: strip
        width: root.width
        categories: root.categories
        activeCategory: root.activeCategory
        onCategoryChosen: (categoryId) => root.activeCategory = categoryId
    }

    PresetGridArea {
        id: presetArea
        objectName: "presetArea"
        width: root.width
        height: Math.max(0, root.height - tip.height - strip.height)
        model: root._catalog
        delegate: PresetCard {
            activeCategory: root.activeCategory
            dragKey: root._dragKey
            canApply: EditorState.selectedClip >= 0
            badgeCompositorOnly: true
            onApplyRequested: (presetId) => root.applyPreset(presetId)
        }
    }

    // Over the grid area: the whole catalog empty, or only the active category.
    EmptyState {
        objectName: "presetsEmpty"
        parent: presetArea
        anchors.centerIn: parent
        width: Math.min(presetArea.width - Theme.spacing3xl, 260)
        visible: root.shownCount === 0
        glyph: Theme.icons.wand
        title: root._catalog.length === 0 ? qsTr("No effects") : qsTr("No effects in this category")
        hint: root._catalog.length > 0 ? qsTr("Pick another category above.")
                                       : Addons.downloadsAvailable ? qsTr("Get packs from Extras.") : qsTr("Effect packs add presets here.")
        actionText: root._catalog.length === 0 && Addons.downloadsAvailable ? qsTr("Get extras") : ""
        onActionTriggered: root._openAddonManager()
    }
}
