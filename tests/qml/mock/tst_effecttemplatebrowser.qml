import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's templates page on the mock catalog: an empty catalog, chips of equal labels, the
// mosaic of 0 to 5 thumbnails with its separators and overflow cover, the count and cut-out badges,
// the hint line and "+" buttons against the selection, one application per click, the column rule,
// and thumbnails asked for only while their card is shown.
TestCase {
    id: testCase
    name: "EffectTemplateBrowser"
    when: windowShown
    visible: true
    width: 700
    height: 720

    readonly property int desktopDark: 2
    readonly property string red: Qt.resolvedUrl("fixtures/swatch-red.png")
    readonly property string lime: Qt.resolvedUrl("fixtures/swatch-lime.png")
    readonly property string blue: Qt.resolvedUrl("fixtures/swatch-blue.png")
    readonly property string yellow: Qt.resolvedUrl("fixtures/swatch-yellow.png")
    readonly property var swatches: [red, lime, blue, yellow]
    readonly property var categories: [{ id: "rhythm", label: "Hype" }, { id: "hype", label: "Hype" },
        { id: "cinematic", label: "Cinematic" }]

    function row(id, category, thumbs, extra) {
        const result = { id: id, label: id.toUpperCase(), category: category, effectThumbnails: thumbs,
                         effectCount: thumbs.length, requiresSegmentation: false }
        for (const key in extra || {})
            result[key] = extra[key]
        return result
    }

    readonly property var catalog: [
        row("none", "rhythm", [], { effectCount: 0 }),
        row("one", "rhythm", [red]),
        row("two", "rhythm", [red, lime]),
        row("three", "rhythm", [red, lime, blue], { requiresSegmentation: true }),
        row("four", "rhythm", swatches),
        row("five", "rhythm", swatches, { effectCount: 5 }),
        row("twelve", "hype", swatches, { effectCount: 12 }),
        row("bare", "cinematic", [], { effectCount: undefined, effectThumbnails: undefined, requiresSegmentation: "yes" }),
    ]

    PixelProbe { id: probe }

    Component {
        id: browserComponent
        EffectTemplateBrowser { width: 560; height: 700 }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._effectTemplateCategories = categories
        EditorState._effectTemplateCatalog = catalog
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._calls = []
        EditorState._imageUrlRequests.list = []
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

    function makeBrowser(properties) {
        const browser = createTemporaryObject(browserComponent, testCase, properties || {})
        verify(browser)
        waitForRendering(browser)
        if (browser.visible)
            tryVerify(() => placed(browser), 5000)
        return browser
    }

    // New cards may stand stacked at the grid's origin for a frame: true once no two shown cards share
    // a cell.
    function placed(browser) {
        const children = part(browser, "presetGrid").children
        const cells = []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].visible && children[i].width > 0)
                cells.push(children[i].x + "," + children[i].y)
        }
        return new Set(cells).size === cells.length
    }

    function card(browser, id) {
        return part(browser, "templateCard_" + id)
    }

    function applies() {
        return EditorState._callsNamed("applyEffectTemplate").map(call => call.args)
    }

    function test_emptyCatalog() {
        EditorState._effectTemplateCategories = []
        EditorState._effectTemplateCatalog = []
        const browser = makeBrowser()
        compare(browser.activeCategory, "")
        compare(part(browser, "categoryRow").width, 0)
        compare(part(browser, "presetGrid").height, 0)
        verify(part(browser, "browserTip").visible)
        const empty = part(browser, "presetsEmpty")
        verify(empty.visible)
        compare([empty.title, empty.hint, empty.actionText], ["No templates", "Get packs from Extras.", "Get extras"])
    }

    // A category without templates (the catalogue has others) says so where its cards would be.
    function test_emptyCategory() {
        EditorState._effectTemplateCategories = EditorState._effectTemplateCategories.concat([{ id: "unused", label: "Unused" }])
        const browser = makeBrowser()
        const empty = part(browser, "presetsEmpty")
        verify(!empty.visible)
        browser.activeCategory = "unused"
        verify(empty.visible)
        compare([empty.title, empty.hint], ["No templates in this category", "Pick another category above."])
    }

    // Two chips labelled alike, each choosing its own category.
    function test_equalLabels() {
        const browser = makeBrowser()
        compare(browser.activeCategory, "rhythm")
        const chips = [0, 1, 2].map(i => part(browser, "categoryChip_" + i))
        compare(chips.map(chip => chip.text), ["Hype", "Hype", "Cinematic"])
        mouseClick(chips[1])
        compare(browser.activeCategory, "hype")
        compare(chips.map(chip => chip.selected), [false, true, false])
        verify(card(browser, "twelve").visible)
        verify(!card(browser, "one").visible)
        compare([card(browser, "twelve").x, card(browser, "twelve").y], [0, 0])
        mouseClick(chips[0])
        compare(browser.activeCategory, "rhythm")
    }

    function test_mosaic_data() {
        const q = Theme.assetCardWidth / 2
        const full = Theme.assetCardWidth
        return [
            // cells: [x, y, width, height, right line, bottom line] per cell
            { tag: "no thumbnail", id: "none", count: "?", cover: "",
              cells: [[0, 0, full, full, false, false]] },
            { tag: "one", id: "one", count: "1", cover: "",
              cells: [[0, 0, full, full, false, false]] },
            { tag: "two", id: "two", count: "2", cover: "",
              cells: [[0, 0, q, full, true, false], [q, 0, q, full, false, false]] },
            { tag: "three", id: "three", count: "3", cover: "",
              cells: [[0, 0, q, q, true, true], [q, 0, q, q, false, false], [0, q, q, q, true, false]] },
            { tag: "four", id: "four", count: "4", cover: "",
              cells: [[0, 0, q, q, true, true], [q, 0, q, q, false, true], [0, q, q, q, true, false], [q, q, q, q, false, false]] },
            { tag: "five", id: "five", count: "5", cover: "+2",
              cells: [[0, 0, q, q, true, true], [q, 0, q, q, false, true], [0, q, q, q, true, false], [q, q, q, q, false, false]] },
        ]
    }

    function test_mosaic(data) {
        const browser = makeBrowser()
        const item = card(browser, data.id)
        const mosaic = part(item, "thumbMosaic")
        const cells = []
        for (let i = 0; i < 4; ++i) {
            const cell = findChild(mosaic, "mosaicCell_" + i)
            if (cell)
                cells.push([cell.x, cell.y, cell.width, cell.height, part(cell, "rightSeparator").visible,
                            part(cell, "bottomSeparator").visible])
        }
        compare(cells, data.cells)
        compare(part(item, "countText").text, data.count)
        const last = findChild(mosaic, "mosaicCell_3")
        compare(last ? (part(last, "overflowCover").visible ? part(last, "overflowText").text : "") : "", data.cover)
        compare(part(item, "fallbackTitle").visible, data.id === "none")
        compare(part(item, "cutoutBadge").visible, data.id === "three")
    }

    // What the tile shows: one swatch per quarter, the bottom-right quarter of three the tile's fill,
    // the cover over the fourth of five, the two badges on the left.
    function test_mosaicPixels() {
        const browser = makeBrowser()
        for (const id of ["one", "two", "three", "five"])
            tryVerify(() => findChild(card(browser, id), "mosaicCell_0").children[0].status === Image.Ready, 5000)
        const quarters = [[28, 84], [84, 40], [28, 40], [84, 84]]
        waitForRendering(browser)
        const image = grabImage(testCase)
        const at = (id, x, y) => {
            const point = part(card(browser, id), "templateTile").mapToItem(testCase, x, y)
            return [point.x, point.y]
        }
        let point = at("two", 28, 60)
        compare(probe.mismatch(image, point[0], point[1], "#ff0000"), "")
        point = at("two", 84, 60)
        compare(probe.mismatch(image, point[0], point[1], "#00ff00"), "")
        point = at("three", 28, 84)
        compare(probe.mismatch(image, point[0], point[1], "#0000ff"), "")
        point = at("three", 84, 84)
        compare(probe.mismatch(image, point[0], point[1], Theme.panelAccent), "")
        point = at("three", 55.5, 28)
        compare(probe.mismatch(image, point[0], point[1], Theme.panelBackground), "", "separator")
        const cover = part(findChild(card(browser, "five"), "mosaicCell_3"), "overflowCover")
        compare(String(cover.color), String(Theme.scrimStrong))
        verify(part(card(browser, "three"), "cutoutBadge").y > 56)
        compare(part(card(browser, "three"), "cutoutBadge").x, 4)
        compare([part(card(browser, "three"), "countBadge").x, part(card(browser, "three"), "countBadge").y], [4, 4])
        image.save(TestEnvironment.artifactPath("effect-template-browser.png"))
    }

    function test_overflowCount() {
        const browser = makeBrowser()
        mouseClick(part(browser, "categoryChip_1"))
        const cell = findChild(card(browser, "twelve"), "mosaicCell_3")
        verify(part(cell, "overflowCover").visible)
        compare(part(cell, "overflowText").text, "+9")
        compare(part(card(browser, "twelve"), "countText").text, "12")
    }

    // A row without thumbnails list, count or boolean flag: one empty cell, the name inside and below,
    // "?" and no cut-out badge.
    function test_bareRow() {
        const browser = makeBrowser()
        mouseClick(part(browser, "categoryChip_2"))
        const bare = card(browser, "bare")
        compare(bare.effectThumbs, [])
        compare(bare.mosaicCells, 1)
        verify(part(bare, "fallbackTitle").visible)
        compare(part(bare, "fallbackTitle").text, "BARE")
        compare(part(bare, "templateName").text, "BARE")
        compare(part(bare, "countText").text, "?")
        verify(!part(bare, "cutoutBadge").visible)
        compare(part(findChild(bare, "mosaicCell_0"), "cellImage").source.toString(), "")
    }

    // Nothing applies without a selection; selecting switches the hint line and enables "+" at once;
    // a tap, a tap on a badge and a "+" click each apply once to the primary clip.
    function test_selectionAndApply() {
        const browser = makeBrowser()
        const tip = part(browser, "browserTip")
        const three = card(browser, "three")
        const plus = part(three, "applyButton")
        compare(tip.text, "Select a clip, then click a template to apply")
        verify(!plus.enabled)
        compare(plus.tooltip, "Apply to selected clip")
        mouseClick(part(three, "templateTile"), 56, 56)
        mouseClick(plus)
        compare(applies(), [])

        EditorState._selectedTrack = 1
        EditorState._selectedClip = 4
        compare(tip.text, "Click a template to apply music-synced effects to the selection")
        verify(plus.enabled)
        mouseClick(part(three, "templateTile"), 56, 56)
        compare(applies(), [[1, 4, "three"]])
        mouseClick(plus)
        compare(applies().length, 2)
        mouseClick(part(three, "cutoutBadge"))
        compare(applies(), [[1, 4, "three"], [1, 4, "three"], [1, 4, "three"]])
    }

    function test_columns_data() {
        return [
            { tag: "grid 240", width: 264, columns: 2 },
            { tag: "grid 239", width: 263, columns: 1 },
            { tag: "grid 40", width: 64, columns: 1 },
        ]
    }

    function test_columns(data) {
        const browser = makeBrowser({ width: data.width })
        compare(part(browser, "presetGrid").columns, data.columns)
    }

    // A hidden browser asks for no picture; showing it asks for the shown cards' ones; another
    // category clears them and asks for its own.
    function test_thumbnailsOnlyWhileShown() {
        const browser = makeBrowser({ visible: false })
        compare(EditorState._imageUrlRequests.list, [])
        const firstCell = part(findChild(card(browser, "one"), "mosaicCell_0"), "cellImage")
        compare(firstCell.source.toString(), "")

        browser.visible = true
        tryCompare(firstCell, "source", Qt.url(red), 5000)
        const shownRequests = EditorState._imageUrlRequests.list.length
        compare(shownRequests, 1 + 2 + 3 + 4 + 4)
        const twelveCell = part(findChild(card(browser, "twelve"), "mosaicCell_0"), "cellImage")
        compare(twelveCell.source.toString(), "")

        mouseClick(part(browser, "categoryChip_1"))
        compare(firstCell.source.toString(), "")
        compare(twelveCell.source, Qt.url(red))
        compare(EditorState._imageUrlRequests.list.length, shownRequests + 4)
    }
}
