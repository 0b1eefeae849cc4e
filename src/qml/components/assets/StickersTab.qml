import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The library's stickers page: the installed sticker packs one category at a time behind a bar of
// category chips, or an invitation to get the packs while none is installed. A card adds its sticker
// at the playhead. The catalog is read when the page is made and again whenever the sticker add-ons
// change, which also returns the page to the first category.
Item {
    id: root

    // {id, label} rows and {id, label, category, path} rows in catalog order; never bound to the
    // controller, whose lists carry no change signal.
    property var categories: []
    property var allStickers: []
    readonly property var pages: categories
    readonly property bool hasStickers: allStickers.length > 0
    // Written by the chips and the reload only.
    property int pageIndex: 0
    readonly property string currentPageId: pageIndex >= 0 && pageIndex < pages.length && pages[pageIndex].id !== undefined
                                            ? String(pages[pageIndex].id) : ""

    function _readLists() {
        categories = EditorState.builtinStickerCategories() || []
        allStickers = EditorState.builtinStickers() || []
    }

    Component.onCompleted: _readLists()

    Connections {
        target: Addons
        function onKindChanged(kind) {
            if (kind !== "stickers")
                return
            root._readLists()
            root.pageIndex = 0
        }
    }

    StickerPageBar {
        id: stickerPageBar
        objectName: "stickerPageBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.pagePadding
        pages: root.pages
        pageIndex: root.pageIndex
        onPageChosen: (index) => root.pageIndex = index
    }

    Flickable {
        id: stickerScroller
        objectName: "stickerScroller"
        anchors.top: stickerPageBar.bottom
        anchors.topMargin: Theme.pagePadding
        anchors.left: parent.left
        anchors.leftMargin: Theme.pagePadding
        anchors.right: parent.right
        anchors.rightMargin: Theme.pagePadding
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: stickerPageContent.height + Theme.spacing3xl
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: stickerPageContent
            objectName: "stickerPageContent"
            width: Math.max(0, stickerScroller.width - Theme.pagePadding)
            spacing: Theme.assetCardGap

            // Rows of the selected category only; a category that matches no sticker's exactly is empty.
            readonly property var currentStickers: {
                const page = root.currentPageId
                return root.allStickers.filter(row => row.category === page)
            }

            EmptyState {
                objectName: "noPacksState"
                width: parent.width
                visible: !root.hasStickers
                compact: true
                glyph: Theme.icons.smile
                title: qsTr("No sticker packs installed")
                // The way to Extras only where the build can download.
                hint: Addons.downloadsAvailable ? qsTr("Install the emoji pack to add stickers.")
                                                : qsTr("Sticker packs add stickers here.")
                actionText: Addons.downloadsAvailable ? qsTr("Get extras") : ""
                actionVariant: "primary"
                onActionTriggered: {
                    HostWindow.call(root, "openAddonManager", ["stickers"])
                }
            }

            EmptyState {
                objectName: "emptyPageState"
                width: parent.width
                visible: root.hasStickers && stickerPageContent.currentStickers.length === 0
                compact: true
                glyph: Theme.icons.smile
                title: qsTr("Nothing in this category")
                hint: qsTr("Pick another category above.")
            }

            Grid {
                id: stickerGrid
                objectName: "stickerGrid"
                width: parent.width
                columns: Math.max(1, Math.floor((width + Theme.assetCardGap) / (Theme.assetCardWidth + Theme.assetCardGap)))
                columnSpacing: Theme.assetCardGap
                rowSpacing: Theme.assetCardGap

                Repeater {
                    objectName: "stickerCards"
                    model: stickerPageContent.currentStickers

                    StickerCard {}
                }
            }
        }
    }
}
