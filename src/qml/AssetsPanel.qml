pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The library panel: a rail of ten tabs beside the active tab's header and body. It imports media
// from the file dialog and from files dropped anywhere on it, reports each import as one toast, and
// hosts the media browser. A body is made the first time its tab shows (the media body with the panel)
// and from then on only shown or hidden, so a hidden body keeps its state.
PanelFrame {
    id: panel

    property bool importing: false
    // Ids of the panel's imports whose outcome has not arrived yet.
    property var _ownImports: []
    // Import id -> the "<file>: <reason>" texts of its refused files, until its outcome is told.
    property var _refusals: ({})
    readonly property var tabIcons: [Theme.icons.film, Theme.icons.headphones, Theme.icons.type, Theme.icons.smile,
        Theme.icons.shapes, Theme.icons.wand, Theme.icons.blend, Theme.icons.settings, Theme.icons.keyboard,
        Theme.icons.layers]
    property int activeTab: 0
    // The order the sort button applied last: false by name (or none yet), true by kind.
    property bool sortByKind: false

    readonly property ListModel tabsModel: ListModel {
        ListElement { tabId: "media"; icon: 0; label: "Media" }
        ListElement { tabId: "sounds"; icon: 1; label: "Sounds" }
        ListElement { tabId: "text"; icon: 2; label: "Text" }
        ListElement { tabId: "stickers"; icon: 3; label: "Stickers" }
        ListElement { tabId: "shapes"; icon: 4; label: "Shapes" }
        ListElement { tabId: "effects"; icon: 5; label: "Effects" }
        ListElement { tabId: "templates"; icon: 9; label: "Templates" }
        ListElement { tabId: "transitions"; icon: 6; label: "Transitions" }
        ListElement { tabId: "settings"; icon: 7; label: "Settings" }
        ListElement { tabId: "shortcuts"; icon: 8; label: "Shortcuts" }
    }
    readonly property string activeTabId: tabsModel.get(activeTab).tabId
    readonly property string activeTabLabel: tabsModel.get(activeTab).label
    readonly property bool _showsMedia: kindsForTab(activeTabId).length > 0
    // Ids of the tabs shown so far, whose bodies are made.
    property var shownTabs: []

    // Marks the open tab as shown, which makes its body. Also called as the panel completes: the open
    // tab may change before the list has its first value.
    function _noteShownTab() {
        const shown = shownTabs || []
        if (shown.indexOf(activeTabId) < 0)
            shownTabs = shown.concat([activeTabId])
    }

    onActiveTabIdChanged: _noteShownTab()

    // Makes the first tab with that id active; an unknown id changes nothing.
    function showTab(tabId) {
        for (let row = 0; row < tabsModel.count; ++row) {
            if (tabsModel.get(row).tabId === tabId) {
                activeTab = row
                return
            }
        }
    }

    function kindsForTab(tabId) {
        return tabId === "media" ? ["video", "image", "audio"] : []
    }

    function assetVisible(kind) {
        return kindsForTab(activeTabId).indexOf(kind) >= 0
    }

    // Adds the library asset at that row at the playhead, through the window's set-up step when there is one.
    function addAssetToTimeline(assetIndex) {
        const runner = () => EditorState.addClipFromAsset(assetIndex)
        if (!HostWindow.call(panel, "configureAndAddAsset", [assetIndex, runner]))
            runner()
    }

    function importMedia() {
        const urls = FileDialogs.openFiles(qsTr("Import Media"),
                                           [qsTr("Media files (*.mp4 *.mov *.mkv *.avi *.webm *.m4v *.mp3 *.wav *.aac *.flac *.ogg *.m4a *.png *.jpg *.jpeg *.gif *.webp *.bmp)")])
        importUrlsReporting(urls)
    }

    // Hands the URLs to the library and reports the outcome as one toast once the library has read the
    // new files: a file already in the library counts as imported, one that is no regular file or fails
    // to read as not read. `importing` covers the library call itself, which only checks the paths.
    function importUrlsReporting(urls) {
        if (!urls || urls.length === 0)
            return
        importing = true
        const importId = AssetLibrary.importUrls(urls)
        importing = false
        _ownImports = _ownImports.concat([importId])
    }

    function _reportImport(requested, added, known, refused) {
        const imported = added + known
        const skipped = requested - imported
        if (refused.length > 0 && imported > 0)
            Toasts.warning(qsTr("Imported %1 of %2 files. Not imported: %3.").arg(imported).arg(requested).arg(refused.join("; ")))
        else if (refused.length > 0)
            Toasts.error(qsTr("Not imported: %1.").arg(refused.join("; ")))
        else if (known === requested)
            Toasts.info(qsTr("Already in the library."))
        else if (imported > 0 && skipped > 0)
            Toasts.warning(qsTr("Imported %1 of %2 files. %3 could not be read.").arg(imported).arg(requested).arg(skipped))
        else if (imported > 0)
            Toasts.success(qsTr("Imported %n file(s).", "", imported))
        else if (requested === 1)
            Toasts.error(qsTr("Could not import that file — the format may be unsupported."))
        else
            Toasts.error(qsTr("Could not import any of the %n selected file(s).", "", requested))
    }

    function toggleSort() {
        if (sortByKind)
            AssetLibrary.sortByName()
        else
            AssetLibrary.sortByKind()
        sortByKind = !sortByKind
    }

    Component.onCompleted: {
        _noteShownTab()
        AssetLibrary.ensureAllMedia()
    }

    Connections {
        target: AssetLibrary
        function onImportRefused(importId, refusals) {
            if (panel._ownImports.indexOf(importId) >= 0)
                panel._refusals[importId] = refusals
        }
        function onImportFinished(importId, requested, added, known) {
            if (panel._ownImports.indexOf(importId) < 0)
                return
            panel._ownImports = panel._ownImports.filter(id => id !== importId)
            const refused = panel._refusals[importId] || []
            delete panel._refusals[importId]
            panel._reportImport(requested, added, known, refused)
        }
    }

    DropArea {
        id: assetDropArea
        objectName: "assetDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (!drop.hasUrls || drop.urls.length === 0)
                return
            // A plain copy: the event's own list goes with the event.
            const urls = []
            for (let i = 0; i < drop.urls.length; ++i)
                urls.push(drop.urls[i])
            drop.accept(Qt.CopyAction)
            panel.importUrlsReporting(urls)
        }
    }

    Row {
        anchors.fill: parent

        // The rail scrolls when the panel is lower than its ten buttons; the active one is kept in view.
        Flickable {
            id: tabRailScroller
            objectName: "tabRailScroller"
            width: Theme.tabRailWidth
            height: parent.height
            contentWidth: width
            contentHeight: tabRail.height
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            function revealActive() {
                const button = railButtons.itemAt(panel.activeTab)
                if (!button)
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
                function onActiveTabChanged() { tabRailScroller.revealActive() }
            }

            Column {
                id: tabRail
                objectName: "tabRail"
                width: Theme.tabRailWidth
                height: Math.max(implicitHeight, tabRailScroller.height)
                topPadding: Theme.spacingSm
                bottomPadding: Theme.spacingSm
                spacing: Theme.spacingXs
                Accessible.role: Accessible.PageTabList

                Repeater {
                    id: railButtons
                    model: panel.tabsModel

                    IconButton {
                        required property var model
                        required property int index
                        objectName: "tab_" + model.tabId
                        anchors.horizontalCenter: parent.horizontalCenter
                        variant: "ghost"
                        glyph: panel.tabIcons[model.icon]
                        tooltip: model.label
                        active: panel.activeTab === index
                        Accessible.role: Accessible.PageTab
                        Accessible.name: model.label
                        Accessible.checkable: true
                        Accessible.checked: active
                        onClicked: panel.activeTab = index
                        Keys.onUpPressed: (event) => {
                            panel.activeTab = (panel.activeTab - 1 + panel.tabsModel.count) % panel.tabsModel.count
                            event.accepted = true
                        }
                        Keys.onDownPressed: (event) => {
                            panel.activeTab = (panel.activeTab + 1) % panel.tabsModel.count
                            event.accepted = true
                        }
                    }
                }
            }
        }

        Rectangle {
            width: Theme.borderWidth
            height: parent.height
            color: Theme.panelBorder
        }

        Item {
            id: assetsContent
            objectName: "assetsContent"
            width: panel.width - Theme.tabRailWidth - Theme.borderWidth
            height: parent.height

            property bool gridMode: true
            // Hung below the header's right end; made with the stickers body (its button shows on that
            // tab only), opened by the emoji button only. Null until then.
            readonly property var emojiPicker: emojiPickerHost.item

            LazyItem {
                id: emojiPickerHost
                active: panel.shownTabs.indexOf("stickers") >= 0

                EmojiPicker {
                    objectName: "emojiPicker"
                    x: assetsContent.emojiPickerX(width)
                    y: Theme.panelHeaderHeight + 4

                    // A press on the emoji button closes the open picker before the button sees it; the
                    // flag lasts for the press being delivered, so that button's click does not reopen it.
                    property bool _closingOnPress: false
                    function _endPress() { _closingOnPress = false }
                    onAboutToHide: {
                        _closingOnPress = true
                        Qt.callLater(_endPress)
                    }
                    // A popup is no item: the window is the column's.
                    onAddonManagerRequested: {
                        HostWindow.call(assetsContent, "openAddonManager", ["stickers"])
                    }
                }
            }

            // Left edge of a picker that wide: 8 from the column's right edge, never further left
            // than over the rail.
            function emojiPickerX(pickerWidth) {
                return Math.max(-Theme.tabRailWidth, width - pickerWidth - 8)
            }

            Rectangle {
                id: header
                objectName: "header"
                width: parent.width
                height: Theme.panelHeaderHeight
                color: Theme.panelBackground

                // Too narrow for the title beside the view controls at their full width: the controls
                // close up and Import shows its icon only (its name stays in the tooltip); the title
                // takes what is left, elided.
                readonly property bool compact: viewControls.visible
                    && width < Theme.pagePadding + headerTitle.implicitWidth + Theme.spacingXl
                               + viewControls.wideWidth + viewControls.anchors.rightMargin

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Theme.borderWidth
                    color: Theme.panelBorder
                }

                Text {
                    id: headerTitle
                    objectName: "headerTitle"
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.pagePadding
                    anchors.right: viewControls.visible ? viewControls.left
                                 : emojiPickerButton.visible ? emojiPickerButton.left : parent.right
                    anchors.rightMargin: Theme.spacingMd
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: panel.activeTabLabel
                    color: Theme.mutedForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeSm)
                }

                IconButton {
                    id: emojiPickerButton
                    objectName: "emojiPickerButton"
                    // Set at the press: whether that press closed the picker.
                    property bool _pressClosedPicker: false
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: panel.activeTabId === "stickers"
                    variant: "ghost"
                    glyph: Theme.icons.plus
                    tooltip: qsTr("More emoji")
                    active: assetsContent.emojiPicker !== null && assetsContent.emojiPicker.opened
                    onPressed: {
                        const picker = assetsContent.emojiPicker
                        _pressClosedPicker = picker !== null && picker._closingOnPress
                        if (picker)
                            picker._closingOnPress = false
                    }
                    onClicked: {
                        const picker = assetsContent.emojiPicker
                        if (!picker)
                            return
                        if (picker.opened)
                            picker.close()
                        else if (!_pressClosedPicker)
                            picker.open()
                        _pressClosedPicker = false
                    }
                }

                Row {
                    id: viewControls
                    objectName: "viewControls"

                    // The row's width with every control at its full size, kept from the last time it had it.
                    property real wideWidth: 0
                    onImplicitWidthChanged: if (!header.compact) wideWidth = implicitWidth
                    Component.onCompleted: wideWidth = implicitWidth

                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: panel._showsMedia
                    spacing: header.compact ? Theme.spacingXs : Theme.spacingMd

                    IconButton {
                        objectName: "gridViewButton"
                        variant: "ghost"
                        glyph: Theme.icons.grid
                        tooltip: qsTr("Grid view")
                        active: assetsContent.gridMode
                        onClicked: assetsContent.gridMode = true
                    }

                    IconButton {
                        objectName: "listViewButton"
                        variant: "ghost"
                        glyph: Theme.icons.list
                        tooltip: qsTr("List view")
                        active: !assetsContent.gridMode
                        onClicked: assetsContent.gridMode = false
                    }

                    IconButton {
                        objectName: "sortButton"
                        variant: "ghost"
                        glyph: panel.sortByKind ? Theme.icons.sortByKind : Theme.icons.sortByName
                        tooltip: panel.sortByKind ? qsTr("Sort by name") : qsTr("Sort by type")
                        onClicked: panel.toggleSort()
                    }

                    ThemedButton {
                        objectName: "importButton"
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.compact ? "" : qsTr("Import")
                        // Icon only: as wide as the icon buttons beside it, the icon in the middle.
                        leftPadding: header.compact ? Theme.spacingLg : Theme.spacingXl
                        rightPadding: header.compact ? Theme.spacingXs : Theme.spacing2xl - Theme.spacingXs
                        variant: "ghost"
                        glyph: Theme.icons.upload
                        tooltip: qsTr("Import video, audio or image files")
                        enabled: !panel.importing
                        onClicked: panel.importMedia()
                    }
                }
            }

            // One body per tab, shown while its tab is active, made the first time its tab shows.
            Item {
                id: tabBodies
                objectName: "tabBodies"
                y: Theme.panelHeaderHeight
                width: parent.width
                height: Math.max(0, parent.height - Theme.panelHeaderHeight)

                MediaAssetsTab {
                    objectName: "body_media"
                    anchors.fill: parent
                    visible: panel._showsMedia
                    gridMode: assetsContent.gridMode
                    importing: panel.importing
                    assetVisibleFn: function (kind) { return panel.assetVisible(kind) }
                    onAddRequested: (assetIndex) => panel.addAssetToTimeline(assetIndex)
                    onImportRequested: panel.importMedia()
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("sounds") >= 0
                    SoundsTab { objectName: "body_sounds"; anchors.fill: parent; visible: panel.activeTabId === "sounds" }
                }
                // The text tab is a column as tall as its content, which a short panel would cut off
                // (the auto caption controls last): it scrolls.
                LazyItem {
                    active: panel.shownTabs.indexOf("text") >= 0
                    Flickable {
                        objectName: "body_text"
                        anchors.fill: parent
                        visible: panel.activeTabId === "text"
                        clip: true
                        contentWidth: width
                        contentHeight: textTab.height
                        flickableDirection: Flickable.VerticalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: AppScrollBar {}

                        TextAssetsTab {
                            id: textTab
                            objectName: "textAssetsTab"
                            width: parent.width
                        }
                    }
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("stickers") >= 0
                    StickersTab { objectName: "body_stickers"; anchors.fill: parent; visible: panel.activeTabId === "stickers" }
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("shapes") >= 0
                    ShapesTab { objectName: "body_shapes"; anchors.fill: parent; visible: panel.activeTabId === "shapes" }
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("effects") >= 0
                    EffectBrowser { objectName: "body_effects"; anchors.fill: parent; visible: panel.activeTabId === "effects" }
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("templates") >= 0
                    EffectTemplateBrowser { objectName: "body_templates"; anchors.fill: parent; visible: panel.activeTabId === "templates" }
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("transitions") >= 0
                    TransitionsBrowser { objectName: "body_transitions"; anchors.fill: parent; visible: panel.activeTabId === "transitions" }
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("settings") >= 0
                    SettingsTab { objectName: "body_settings"; anchors.fill: parent; visible: panel.activeTabId === "settings" }
                }
                LazyItem {
                    active: panel.shownTabs.indexOf("shortcuts") >= 0
                    ShortcutsTab { objectName: "body_shortcuts"; anchors.fill: parent; visible: panel.activeTabId === "shortcuts" }
                }
            }
        }
    }

    Rectangle {
        objectName: "dropFeedback"
        anchors.fill: parent
        z: 50
        radius: Theme.radiusMd
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
        border.width: Theme.borderWidthFocus
        border.color: Theme.primary
        opacity: assetDropArea.containsDrag ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        EmptyState {
            anchors.verticalCenter: parent.verticalCenter
            glyph: Theme.icons.upload
            title: qsTr("Drop to import")
            hint: qsTr("Video, audio and image files")
        }
    }

    Rectangle {
        objectName: "importProgress"
        anchors.fill: parent
        z: 60
        color: Theme.panelBackground
        opacity: panel.importing ? 0.92 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        EmptyState {
            anchors.verticalCenter: parent.verticalCenter
            glyph: Theme.icons.spinner
            title: qsTr("Importing…")
            hint: qsTr("Reading media and generating thumbnails.")
        }
    }
}
