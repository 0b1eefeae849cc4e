pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The library's templates page: a hint line, the category chips and the cards of the active
// category's effect templates. A tap on a card or its "+" applies the template to the primary
// selected clip; the controller then applies it at once or after the beat analysis or cut-out it
// needs. Both lists are read when the page is made and again when the add-on manager reports that the
// templates or the effects changed.
Column {
    id: root

    property var _categories: []
    property var _catalog: []
    // {id, label} rows in catalog order.
    readonly property var categories: _categories
    // Cards of the active category; 0 shows the empty state in the grid's place.
    readonly property int shownCount: _catalog.filter(row => String(row.category) === activeCategory).length
    // Set by the chips; at first the first category, "" with no templates.
    property string activeCategory: ""

    function applyTemplate(templateId) {
        if (EditorState.selectedClip < 0)
            return
        EditorState.applyEffectTemplate(EditorState.selectedTrack, EditorState.selectedClip, templateId)
    }

    // A category that is still listed stays active after a re-read.
    function _openAddonManager() {
        HostWindow.call(root, "openAddonManager", ["effect-templates"])
    }

    function _readLists() {
        _categories = EditorState.effectTemplateCategories() || []
        _catalog = EditorState.effectTemplateCatalog() || []
        if (!_categories.some(row => String(row.id) === activeCategory))
            activeCategory = _categories.length > 0 ? String(_categories[0].id) : ""
    }

    spacing: 0

    Component.onCompleted: _readLists()

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "effect-templates" || kind === "effects")
                root._readLists()
        }
    }

    PresetBrowserTip {
        id: tip
        width: root.width - 24
        text: EditorState.selectedClip >= 0 ? qsTr("Click a template to apply music-synced effects to the selection")
                                             : qsTr("Select a clip, then click a template to apply")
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
        delegate: EffectTemplateCard {
            activeCategory: root.activeCategory
            canApply: EditorState.selectedClip >= 0
            onApplyRequested: (templateId) => root.applyTemplate(templateId)
        }
    }

    // Over the grid area: the whole catalog empty, or only the active category.
    EmptyState {
        objectName: "presetsEmpty"
        parent: presetArea
        anchors.centerIn: parent
        width: Math.min(presetArea.width - Theme.spacing3xl, 260)
        visible: root.shownCount === 0
        glyph: Theme.icons.layers
        title: root._catalog.length === 0 ? qsTr("No templates") : qsTr("No templates in this category")
        hint: root._catalog.length > 0 ? qsTr("Pick another category above.")
                                       : Addons.downloadsAvailable ? qsTr("Get packs from Extras.") : qsTr("Template packs add templates here.")
        actionText: root._catalog.length === 0 && Addons.downloadsAvailable ? qsTr("Get extras") : ""
        onActionTriggered: root._openAddonManager()
    }
}
