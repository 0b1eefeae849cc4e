pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The inspector panel: the selected clip's properties in tabs chosen from an icon rail, or an empty
// state while no clip is selected. It decides which tabs the selection has, moves off a tab that the
// selection hides, opens Transition when a transition becomes selected, tells the controller while the
// subtitle editor is open and offers the open tab to its host.
PanelFrame {
    id: panel

    property int activeTab: 0
    readonly property string currentTabId: _tabIdAt(activeTab)
    // The tab being left while a change is handled; the open tab otherwise.
    property int previousTab: 0

    property int clipDataRevision: 0
    readonly property var clipData: {
        panel.clipDataRevision
        return EditorState.selectedClipData
    }
    readonly property bool hasSelection: !_isEmpty(clipData)
    readonly property var transition: EditorState.selectedTransitionData
    readonly property bool hasTransitionSelection: !_isEmpty(transition)
    readonly property string clipKind: hasSelection && clipData.kind !== undefined && clipData.kind !== null
                                       ? String(clipData.kind) : ""
    readonly property bool hasTextStyle: hasSelection && (clipKind === "text" || clipKind === "subtitle")
                                         && clipData.textStyle !== undefined && clipData.textStyle !== null

    readonly property int textTabIndex: tabIndexOf("text")
    readonly property int transitionTabIndex: tabIndexOf("transition")
    readonly property int subtitlesTabIndex: tabIndexOf("subtitles")
    readonly property int shapeTabIndex: tabIndexOf("shape")

    readonly property var tabIcons: [Theme.icons.info, Theme.icons.maximize, Theme.icons.headphones,
        Theme.icons.gauge, Theme.icons.layers, Theme.icons.blend, Theme.icons.mask, Theme.icons.wand,
        Theme.icons.messageSquare, Theme.icons.shapes, Theme.icons.type]

    // Ids of the tabs shown so far. A tab's body is made the first time it shows and kept from then on,
    // hidden while another tab shows: the panel starts without a selection and makes none.
    property var shownTabs: []
    readonly property string _showingTabId: hasSelection ? currentTabId : ""

    // Id of the transition last announced as selected; null while none is. The controller repeats the
    // announcement after every project change, and only a newly selected transition opens its tab.
    property var _seenTransitionId: null

    signal browseEffectsRequested()
    signal browseAudioEffectsRequested()

    function tabIndexOf(id) {
        for (let i = 0; i < tabsModel.count; ++i) {
            if (tabsModel.get(i).tabId === id)
                return i
        }
        return -1
    }

    function syncSubtitlesTab() {
        if (subtitlesTabIndex >= 0 && activeTab === subtitlesTabIndex && clipKind !== "subtitle")
            activeTab = 0
    }

    function syncShapeTab() {
        if (shapeTabIndex >= 0 && activeTab === shapeTabIndex && clipKind !== "shape")
            activeTab = 0
    }

    function syncTextTab() {
        if (textTabIndex >= 0 && activeTab === textTabIndex && !hasTextStyle)
            activeTab = 0
    }

    function _isEmpty(map) {
        return !map || Object.keys(map).length === 0
    }

    function _tabIdAt(index) {
        return index >= 0 && index < tabsModel.count ? tabsModel.get(index).tabId : ""
    }

    function _labelAt(index) {
        return index >= 0 && index < tabsModel.count ? tabsModel.get(index).label : ""
    }

    // Whether the selected clip has the tab's button.
    function _isTabShown(tabId) {
        if (tabId === "text")
            return hasTextStyle
        if (tabId === "subtitles")
            return clipKind === "subtitle"
        if (tabId === "shape")
            return clipKind === "shape"
        return true
    }

    // Opens the nearest shown tab before (direction -1) or after (+1) the open one, wrapping around;
    // keyboard focus moves along to its button.
    function _stepTab(direction) {
        const count = tabsModel.count
        for (let step = 1; step < count; ++step) {
            const index = ((activeTab + direction * step) % count + count) % count
            if (_isTabShown(_tabIdAt(index))) {
                activeTab = index
                const button = railButtons.itemAt(index)
                if (button)
                    button.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    // Marks the tab now showing as shown, which makes its body.
    function _noteShownTab() {
        const shown = shownTabs || []
        if (_showingTabId !== "" && shown.indexOf(_showingTabId) < 0)
            shownTabs = shown.concat([_showingTabId])
    }

    onActiveTabChanged: {
        const transitionInspector = transitionBody.item
        if (transitionInspector && _tabIdAt(previousTab) === "transition")
            transitionInspector.commitEdits()
        previousTab = activeTab
        if (transitionInspector)
            transitionInspector.refreshFields()
        scroller.contentY = 0
    }

    on_ShowingTabIdChanged: _noteShownTab()

    Component.onCompleted: {
        syncSubtitlesTab()
        _noteShownTab()
    }

    Connections {
        target: EditorState

        function onSelectionChanged() {
            panel.clipDataRevision += 1
            panel.syncSubtitlesTab()
            panel.syncShapeTab()
            panel.syncTextTab()
        }
        function onSelectedClipDataChanged() {
            panel.clipDataRevision += 1
            panel.syncSubtitlesTab()
        }
        function onSelectedTransitionDataChanged() {
            const selected = EditorState.selectedTransitionData
            if (panel._isEmpty(selected)) {
                panel._seenTransitionId = null
                return
            }
            const id = selected.id !== undefined && selected.id !== null ? String(selected.id) : ""
            if (id === panel._seenTransitionId)
                return
            panel._seenTransitionId = id
            panel.activeTab = panel.transitionTabIndex
        }
        function onTracksChanged() {
            panel.clipDataRevision += 1
        }
    }

    Binding {
        target: EditorState
        property: "subtitleEditing"
        value: panel.currentTabId === "subtitles" && panel.clipKind === "subtitle"
    }

    // Labels are fixed texts, not translated.
    ListModel {
        id: tabsModel

        ListElement { tabId: "general"; icon: 0; label: "General" }
        ListElement { tabId: "text"; icon: 10; label: "Text" }
        ListElement { tabId: "transform"; icon: 1; label: "Position & size" }
        ListElement { tabId: "audio"; icon: 2; label: "Audio" }
        ListElement { tabId: "speed"; icon: 3; label: "Speed & Fade" }
        ListElement { tabId: "blending"; icon: 4; label: "Layer mix" }
        ListElement { tabId: "transition"; icon: 5; label: "Transition" }
        ListElement { tabId: "masks"; icon: 6; label: "Cutouts" }
        ListElement { tabId: "effects"; icon: 7; label: "Effects" }
        ListElement { tabId: "subtitles"; icon: 8; label: "Subtitles" }
        ListElement { tabId: "shape"; icon: 9; label: "Shape" }
    }

    Column {
        id: emptyState
        objectName: "emptyState"
        anchors.centerIn: parent
        width: Math.max(0, Math.min(260, panel.width - 32))
        spacing: 16
        visible: !panel.hasSelection

        Rectangle {
            objectName: "emptyTile"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            radius: Theme.radiusMd
            color: "transparent"
            border.color: Theme.panelBorder
            border.width: 1

            IconGlyph {
                objectName: "emptyGlyph"
                anchors.centerIn: parent
                glyph: Theme.icons.sliders
                iconSize: 22
                iconColor: Theme.mutedForeground
            }
        }

        Text {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("It's empty here")
            color: Theme.panelForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeBase)
            font.weight: Font.Medium
        }

        Text {
            objectName: "emptyHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Click a clip on the timeline to edit its properties")
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
        }
    }

    Item {
        objectName: "content"
        anchors.fill: parent
        visible: panel.hasSelection

        Row {
            id: contentRow
            objectName: "contentRow"
            anchors.fill: parent
            spacing: 0

            // The rail scrolls when the panel is lower than its shown buttons; the active one is kept in view.
            Flickable {
                id: railScroller
                objectName: "tabRailScroller"
                width: Theme.tabRailWidth
                height: contentRow.height
                contentWidth: width
                contentHeight: rail.height
                clip: true
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                function revealActive() {
                    const button = railButtons.itemAt(panel.activeTab)
                    if (!button || !button.visible)
                        return
                    const top = button.y - Theme.spacingSm
                    const bottom = button.y + button.height + Theme.spacingSm
                    if (top < contentY)
                        contentY = Math.max(0, top)
                    else if (bottom > contentY + height)
                        contentY = Math.min(Math.max(0, contentHeight - height), bottom - height)
                }

                onHeightChanged: revealActive()

                Connections {
                    target: panel
                    function onActiveTabChanged() { railScroller.revealActive() }
                }

                Column {
                    id: rail
                    objectName: "tabRail"
                    width: Theme.tabRailWidth
                    height: Math.max(implicitHeight, railScroller.height)
                    topPadding: Theme.spacingSm
                    bottomPadding: Theme.spacingSm
                    spacing: Theme.spacingXs

                    Accessible.role: Accessible.PageTabList
                    Accessible.name: qsTr("Properties")

                    Keys.onUpPressed: (event) => {
                        panel._stepTab(-1)
                        event.accepted = true
                    }
                    Keys.onDownPressed: (event) => {
                        panel._stepTab(1)
                        event.accepted = true
                    }

                    Repeater {
                        id: railButtons
                        model: tabsModel

                        delegate: IconButton {
                            required property int index
                            required property string tabId
                            required property string label
                            // The role "icon" is read through the model: the button has a property of that name.
                            required property var model

                            objectName: "tab_" + tabId
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: panel._isTabShown(tabId)
                            glyph: panel.tabIcons[model.icon]
                            variant: "ghost"
                            tooltip: label
                            active: index === panel.activeTab

                            Accessible.role: Accessible.PageTab
                            Accessible.name: label
                            Accessible.checkable: true
                            Accessible.checked: active

                            onClicked: panel.activeTab = index
                        }
                    }
                }
            }

            Rectangle {
                objectName: "railDivider"
                width: Theme.borderWidth
                height: contentRow.height
                color: Theme.panelBorder
            }

            Flickable {
                id: scroller
                objectName: "tabScroller"

                readonly property bool overflowing: contentHeight > height

                width: Math.max(0, contentRow.width - Theme.tabRailWidth - Theme.borderWidth)
                height: contentRow.height
                visible: panel.currentTabId !== "subtitles"
                contentWidth: width
                contentHeight: bodies.height + Theme.spacing3xl
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: overflowing

                ScrollBar.vertical: AppScrollBar {
                    objectName: "tabScrollBar"
                    policy: scroller.overflowing ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                Column {
                    id: bodies
                    objectName: "tabBodies"
                    x: Theme.pagePadding
                    width: Math.max(0, scroller.width - 2 * Theme.pagePadding)
                    topPadding: Theme.pagePadding
                    spacing: Theme.spacingXl

                    Text {
                        objectName: "tabHeading"
                        width: parent.width
                        text: panel._labelAt(panel.activeTab)
                        color: Theme.mutedForeground
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeXs)
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }

                    LazyItem {
                        active: panel.shownTabs.indexOf("general") >= 0
                        GeneralInspector {
                            objectName: "generalInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "general"
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("text") >= 0
                        TextInspector {
                            objectName: "textInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "text"
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("transform") >= 0
                        TransformInspector {
                            objectName: "transformInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "transform"
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("audio") >= 0
                        AudioInspector {
                            objectName: "audioInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "audio"
                            onBrowseAudioEffectsRequested: panel.browseAudioEffectsRequested()
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("speed") >= 0
                        SpeedFadeInspector {
                            objectName: "speedInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "speed"
                        }
                    }
                    LazyItem {
                        id: transitionBody
                        active: panel.shownTabs.indexOf("transition") >= 0
                        TransitionInspector {
                            objectName: "transitionInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "transition"
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("blending") >= 0
                        BlendingInspector {
                            objectName: "blendingInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "blending"
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("shape") >= 0
                        ShapeInspector {
                            objectName: "shapeInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "shape"
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("masks") >= 0
                        MasksInspector {
                            objectName: "masksInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "masks"
                        }
                    }
                    LazyItem {
                        active: panel.shownTabs.indexOf("effects") >= 0
                        EffectsInspector {
                            objectName: "effectsInspector"
                            width: bodies.width
                            visible: panel.currentTabId === "effects"
                            onBrowseEffectsRequested: panel.browseEffectsRequested()
                        }
                    }
                }
            }

            LazyItem {
                active: panel.shownTabs.indexOf("subtitles") >= 0
                SubtitleEditor {
                    objectName: "subtitleEditor"
                    width: scroller.width
                    height: Math.max(0, contentRow.height)
                    visible: panel.currentTabId === "subtitles"
                    clip: panel.hasSelection ? panel.clipData : null
                }
            }
        }
    }
}
