import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's stickers page on the mock catalog: pages and their chips with exact category matches,
// the three content states, the reload on sticker add-on changes only, the column count, and the
// card's picture states, caption, tool tip and click.
TestCase {
    id: testCase
    name: "StickersTab"
    when: windowShown
    visible: true
    width: 700
    height: 720

    readonly property string picture: Qt.resolvedUrl("fixtures/strip-12.png")
    readonly property string broken: Qt.resolvedUrl("fixtures/not-an-image.png")
    readonly property string missing: Qt.resolvedUrl("fixtures/no-such-sticker.png")
    readonly property var categories: [{ id: "faces", label: "Faces" }, { id: "animals", label: "Animals" },
        { id: "empty", label: "Empty" }, { id: "odd", label: "Unreadable" }]
    readonly property var catalog: [
        { id: "emoji/smile", label: "Smile", category: "faces", path: picture },
        { id: "emoji/cat", label: "Cat", category: "animals", path: picture },
        { id: "emoji/wink", label: "A wink with a label far too long for one card", category: "faces", path: picture },
        { id: "emoji/Frown", label: "Frown", category: "Faces", path: picture },
        { id: "emoji/ghost", label: "Ghost", category: "nowhere", path: picture },
        { id: "emoji/broken", label: "Broken", category: "odd", path: broken },
        { id: "emoji/gone", label: "Gone", category: "odd", path: missing },
    ]

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Component {
        id: tabComponent
        StickersTab { width: 300; height: 700 }
    }

    // A window of its own that records the window services it is asked for.
    Component {
        id: windowComponent
        Window {
            property alias tab: windowTab
            property var calls: []
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            width: 320
            height: 720
            visible: true
            color: Theme.panelBackground
            StickersTab { id: windowTab; width: 300; height: 700 }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._stickerCategories = categories
        EditorState._stickers = catalog
        EditorState._calls = []
        failOnWarning(/binding loop/i)
    }

    function cleanup() {
        mouseMove(testCase, 690, 710)
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function cards(tab) {
        const children = part(tab, "stickerGrid").children
        const found = []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].stickerId !== undefined)
                found.push(children[i])
        }
        return found
    }

    function shownIds(tab) {
        return cards(tab).map(card => card.stickerId)
    }

    function chipTexts(tab) {
        const children = part(tab, "stickerPageBar").children
        const texts = []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].selected !== undefined)
                texts.push(children[i].text)
        }
        return texts
    }

    // On a busy machine the grid can be drawn before it has placed its cards; stacked cards would all
    // take one click.
    function cardsPlaced(tab) {
        const seen = {}
        const shown = cards(tab)
        for (let i = 0; i < shown.length; ++i) {
            const key = shown[i].x + "," + shown[i].y
            if (seen[key])
                return false
            seen[key] = true
        }
        return true
    }

    function makeTab(properties) {
        const tab = createTemporaryObject(tabComponent, testCase, properties || {})
        verify(tab)
        waitForRendering(tab)
        tryVerify(() => cardsPlaced(tab), 5000)
        return tab
    }

    // The Flow places the chips once they know their text widths; until then they are stacked.
    function chip(tab, index) {
        const item = part(tab, "stickerChip_" + index)
        tryVerify(() => index === 0 || item.x > 0 || item.y > 0, 5000)
        return item
    }

    function readCount(name) {
        return EditorState._callsNamed(name).length
    }

    // Pages in catalog order; a page lists the stickers of exactly its category; the catalog is read
    // once; hiding the tab keeps the page.
    function test_pages() {
        const tab = makeTab()
        compare([readCount("builtinStickerCategories"), readCount("builtinStickers")], [1, 1])
        compare(chipTexts(tab), ["Faces", "Animals", "Empty", "Unreadable"])
        const faces = part(tab, "stickerChip_0")
        compare(faces.variant, "secondary")
        verify(faces.selected)
        compare(tab.currentPageId, "faces")
        compare(shownIds(tab), ["emoji/smile", "emoji/wink"])
        verify(!part(tab, "noPacksState").visible)
        verify(!part(tab, "emptyPageState").visible)
        const bar = part(tab, "stickerPageBar")
        compare([bar.x, bar.y, bar.width], [12, 12, 276])
        const scroller = part(tab, "stickerScroller")
        compare([scroller.x, scroller.width], [12, 276])
        compare(part(tab, "stickerPageContent").width, 264)

        mouseClick(chip(tab, 1))
        compare(tab.pageIndex, 1)
        verify(part(tab, "stickerChip_1").selected && !faces.selected)
        compare(shownIds(tab), ["emoji/cat"])

        // A category without stickers: the empty-page state above an empty grid, the chip selected.
        mouseClick(chip(tab, 2))
        compare(shownIds(tab), [])
        verify(part(tab, "stickerChip_2").selected)
        const emptyPage = part(tab, "emptyPageState")
        verify(emptyPage.visible)
        compare([emptyPage.title, emptyPage.hint, emptyPage.actionText, emptyPage.compact],
                ["Nothing in this category", "Pick another category above.", "", true])

        tab.visible = false
        tab.visible = true
        compare(tab.pageIndex, 2)
        compare([readCount("builtinStickerCategories"), readCount("builtinStickers")], [1, 1])
    }

    // No pack installed: no chips, the no-packs state with its button, which opens the add-on manager
    // on its stickers category.
    function test_noPacks() {
        EditorState._stickerCategories = []
        EditorState._stickers = []
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        const tab = window.tab
        tryVerify(() => tab.width > 0 && part(tab, "noPacksState").height > 0, 5000)
        compare(chipTexts(tab), [])
        compare(part(tab, "stickerPageBar").height, 0)
        const state = part(tab, "noPacksState")
        verify(state.visible)
        compare([state.title, state.hint, state.actionText, state.actionVariant, state.compact, state.glyph],
                ["No sticker packs installed", "Install the emoji pack to add stickers.", "Get extras", "primary", true,
                 Theme.icons.smile])
        verify(!part(tab, "emptyPageState").visible)
        compare(shownIds(tab), [])
        waitForRendering(tab)
        mouseClick(part(state, "action"))
        compare(window.calls, [{ name: "openAddonManager", args: ["stickers"] }])

        // Without downloads the state leads nowhere it cannot deliver.
        Addons._downloadsAvailable = false
        compare([state.hint, part(state, "action").visible], ["Sticker packs add stickers here.", false])
        Addons._downloadsAvailable = true
    }

    // Stickers but no categories: the page of the empty category id.
    function test_noCategories_data() {
        return [
            { tag: "stickers of the empty category", stickers: [{ id: "p/a", label: "A", category: "", path: picture },
                                                                 { id: "p/b", label: "B", category: "x", path: picture }],
              shown: ["p/a"], emptyPage: false },
            { tag: "none in the empty category", stickers: [{ id: "p/b", label: "B", category: "x", path: picture }],
              shown: [], emptyPage: true },
        ]
    }

    function test_noCategories(data) {
        EditorState._stickerCategories = []
        EditorState._stickers = data.stickers
        const tab = makeTab()
        compare(chipTexts(tab), [])
        compare(tab.currentPageId, "")
        compare(shownIds(tab), data.shown)
        compare(part(tab, "emptyPageState").visible, data.emptyPage)
        verify(!part(tab, "noPacksState").visible)
    }

    // Only a "stickers" change reloads: the new lists replace chips and grid and the first page is
    // selected; removing the last pack brings the no-packs state back.
    function test_reload() {
        const tab = makeTab()
        mouseClick(chip(tab, 2))
        compare(tab.pageIndex, 2)
        EditorState._stickerCategories = [{ id: "animals", label: "Animals" }]
        for (const kind of ["fonts", "emoji-font", "effects", "Stickers"])
            Addons.kindChanged(kind)
        compare(tab.pageIndex, 2)
        compare(chipTexts(tab), ["Faces", "Animals", "Empty", "Unreadable"])
        compare([readCount("builtinStickerCategories"), readCount("builtinStickers")], [1, 1])

        EditorState._stickers = [{ id: "zoo/owl", label: "Owl", category: "animals", path: picture },
                                 { id: "zoo/bee", label: "Bee", category: "animals", path: picture }]
        Addons.kindChanged("stickers")
        compare([readCount("builtinStickerCategories"), readCount("builtinStickers")], [2, 2])
        compare(tab.pageIndex, 0)
        compare(chipTexts(tab), ["Animals"])
        tryVerify(() => cardsPlaced(tab), 5000)
        compare(shownIds(tab), ["zoo/owl", "zoo/bee"])

        EditorState._stickerCategories = []
        EditorState._stickers = []
        Addons.kindChanged("stickers")
        compare(chipTexts(tab), [])
        compare(shownIds(tab), [])
        verify(part(tab, "noPacksState").visible)
        verify(!part(tab, "emptyPageState").visible)
    }

    // Grid width = tab width less 12 + 12 (scroll area) and 12 (scroll bar room).
    function test_columns_data() {
        return [
            { tag: "grid 239", tabWidth: 275, columns: 1 },
            { tag: "grid 240", tabWidth: 276, columns: 2 },
            { tag: "grid 368", tabWidth: 404, columns: 3 },
            { tag: "grid 60, narrower than a card", tabWidth: 96, columns: 1 },
        ]
    }

    function test_columns(data) {
        const tab = makeTab({ width: data.tabWidth })
        const grid = part(tab, "stickerGrid")
        compare(grid.width, data.tabWidth - 36)
        compare(grid.columns, data.columns)
        const shown = cards(tab)
        compare(shown[0].x, 0)
        if (data.columns > 1)
            compare(shown[1].x, 128)
        else
            compare(shown[1].y, shown[0].height + 16)
        verify(part(tab, "stickerScroller").clip)
    }

    // Picture states: fades in when read, the error glyph when it cannot be read or is missing; every
    // tile adds its sticker at the playhead; caption elided, tool tip whole.
    function test_cards() {
        const tab = makeTab()
        const imageOf = id => part(part(tab, "stickerCard_" + id), "stickerImage")
        const errorOf = id => part(part(tab, "stickerCard_" + id), "stickerError")
        tryCompare(imageOf("emoji/smile"), "status", Image.Ready, 5000)
        tryCompare(imageOf("emoji/smile"), "opacity", 1, 5000)
        verify(!part(part(tab, "stickerCard_emoji/smile"), "stickerSkeleton").visible)
        verify(!errorOf("emoji/smile").visible)
        const smile = imageOf("emoji/smile")
        compare([smile.x, smile.y, smile.width, smile.height], [12, 12, 88, 88])
        compare(smile.fillMode, Image.PreserveAspectFit)
        verify(smile.asynchronous)
        compare(smile.sourceSize.width, 48)   // the picture's own size: none requested
        verify(EditorState._imageUrlRequests.list.indexOf(picture) >= 0)

        const wink = part(tab, "stickerCard_emoji/wink")
        const caption = part(wink, "stickerLabel")
        compare(caption.width, 112)
        verify(caption.truncated)
        compare(part(wink, "stickerToolTip").text, "A wink with a label far too long for one card")

        const tile = part(wink, "stickerTile")
        compare(tile.color, Theme.panelAccent)
        mouseMove(tile, 50, 50)
        tryCompare(tile, "color", Theme.popoverHover, 5000)
        tryVerify(() => part(wink, "stickerToolTip").opened, 5000)
        mouseClick(tile, 50, 50, Qt.RightButton)
        mouseClick(tile)
        // The tool tip hangs over the chips until the pointer leaves.
        mouseMove(testCase, 690, 710)
        tryVerify(() => !part(wink, "stickerToolTip").visible, 5000)

        mouseClick(chip(tab, 3))
        compare(tab.pageIndex, 3)
        tryVerify(() => cardsPlaced(tab), 5000)
        for (const id of ["emoji/broken", "emoji/gone"]) {
            tryCompare(imageOf(id), "status", Image.Error, 5000)
            verify(errorOf(id).visible)
            compare(imageOf(id).opacity, 0)
        }
        // The tile stays clickable with a picture that cannot be read.
        mouseClick(part(part(tab, "stickerCard_emoji/broken"), "stickerTile"))
        compare(EditorState._callsNamed("addStickerClip").map(call => call.args),
                [["emoji/wink", -1], ["emoji/broken", -1]])
    }
}
