import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's effects page on the mock catalog: the column rule, the category filter, the hint line
// and "+" buttons following the selection, taps and "+" clicks that add the preset to the primary
// clip once, the badge, thumbnails and names that do not fit, the platform drag a card starts
// (dropped beside the page; one platform drag per process, the cancelled one is in the sounds page's
// test), and the re-read after an add-on change.
TestCase {
    id: testCase
    name: "EffectBrowser"
    when: windowShown
    visible: true
    width: 700
    height: 720

    readonly property int desktopDark: 2
    readonly property string dragKey: "application/x-ornik-effect"
    readonly property string red: Qt.resolvedUrl("fixtures/swatch-red.png")
    readonly property string broken: Qt.resolvedUrl("fixtures/not-an-image.png")
    readonly property var catalog: [
        { id: "rgb_split", label: "RGB split", category: "glitch", thumbnailPath: red, compositorOnly: false },
        { id: "vhs", label: "VHS", category: "retro", thumbnailPath: "" },
        { id: "shake", label: "Shake", category: "glitch", thumbnailPath: "", compositorOnly: true },
        { id: "scan", label: "Scan lines", category: "glitch", thumbnailPath: broken },
        { id: "zoom", label: "Zoom punch", category: "impact", thumbnailPath: "", compositorOnly: "yes" },
        { id: "pixel", label: "Pixelate", category: "glitch", thumbnailPath: "" },
    ]

    PixelProbe { id: probe }

    Component {
        id: browserComponent
        EffectBrowser { width: 300; height: 700 }
    }

    // Stands for a clip on the timeline: keeps what each drop carried.
    DropArea {
        id: clipArea
        x: 420
        y: 100
        width: 200
        height: 200
        keys: [testCase.dragKey]
        property var drops: []
        onDropped: (drop) => {
            drops = drops.concat([{ id: drop.getDataAsString(testCase.dragKey), keys: Array.prototype.slice.call(drop.keys),
                                    supported: drop.supportedActions }])
            drop.accept(Qt.CopyAction)
        }
    }

    // Ends a platform drag from inside its own event loop: a few moves to `point`, then the release.
    Timer {
        id: dragFinisher
        interval: 50
        repeat: true
        property point point: Qt.point(0, 0)
        property int step: 0
        onTriggered: {
            ++step
            if (step < 4) {
                mouseMove(testCase, point.x - 30 + 10 * step, point.y)
                return
            }
            stop()
            mouseRelease(testCase, point.x, point.y)
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._effectCategories = [{ id: "glitch", label: "Glitch & Distortion" }, { id: "retro", label: "Retro / Analog" },
            { id: "dreamy", label: "Dreamy & Stylish" }, { id: "impact", label: "Impact" }]
        EditorState._effectCatalog = catalog
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._calls = []
        EditorState._imageUrlRequests.list = []
        clipArea.drops = []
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
        return part(browser, "presetCard_" + id)
    }

    function shownIds(browser) {
        const children = part(browser, "presetGrid").children
        const ids = []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].visible && children[i].presetId !== undefined)
                ids.push(children[i].presetId)
        }
        return ids
    }

    function adds() {
        return EditorState._callsNamed("addEffect").map(call => call.args)
    }

    function test_columns_data() {
        return [
            { tag: "263 wide", width: 263, columns: 1 },
            { tag: "264 wide", width: 264, columns: 2 },
            { tag: "392 wide", width: 392, columns: 3 },
            { tag: "narrower than a card", width: 100, columns: 1 },
        ]
    }

    function test_columns(data) {
        const browser = makeBrowser({ width: data.width })
        const grid = part(browser, "presetGrid")
        compare(grid.width, data.width - 24)
        compare(grid.columns, data.columns)
        if (data.width < 24 + Theme.assetCardWidth) {
            // The card keeps its width past the grid's edge; the area clips it.
            compare(card(browser, "rgb_split").width, Theme.assetCardWidth)
            verify(part(browser, "presetArea").clip)
        }
    }

    // The first chip opens; a chip shows its category's cards packed in catalog order; a category
    // that no preset uses leaves nothing to scroll; going back asks for nothing again.
    function test_categories() {
        const browser = makeBrowser({ width: 560 })
        compare(browser.activeCategory, "glitch")
        const chips = [0, 1, 2, 3].map(i => part(browser, "categoryChip_" + i))
        compare(chips.map(chip => chip.text), ["Glitch & Distortion", "Retro / Analog", "Dreamy & Stylish", "Impact"])
        compare(chips.map(chip => chip.selected), [true, false, false, false])
        compare(chips[0].variant, "secondary")
        compare(shownIds(browser), ["rgb_split", "shake", "scan", "pixel"])
        // Four columns: the shown cards side by side in catalog order, hidden ones taking no cell.
        compare(["rgb_split", "shake", "scan", "pixel"].map(id => [card(browser, id).x, card(browser, id).y]),
                [[0, 0], [128, 0], [256, 0], [384, 0]])
        compare(card(browser, "vhs").width, 0)
        const requests = EditorState._imageUrlRequests.list.length
        // Every thumbnail is asked for at creation, hidden cards included.
        compare(EditorState._imageUrlRequests.list.slice().sort(), [broken, red].sort())

        mouseClick(chips[3])
        compare(browser.activeCategory, "impact")
        compare(chips.map(chip => chip.selected), [false, false, false, true])
        compare(shownIds(browser), ["zoom"])
        compare([card(browser, "zoom").x, card(browser, "zoom").y], [0, 0])

        // A category no preset uses says so where its cards would be.
        const empty = part(browser, "presetsEmpty")
        verify(!empty.visible)
        mouseClick(chips[2])
        compare(shownIds(browser), [])
        const area = part(browser, "presetArea")
        verify(area.contentHeight <= area.height)
        verify(empty.visible)
        compare([empty.title, empty.hint, empty.actionText],
                ["No effects in this category", "Pick another category above.", ""])

        mouseClick(chips[0])
        compare(shownIds(browser), ["rgb_split", "shake", "scan", "pixel"])
        compare(EditorState._imageUrlRequests.list.length, requests)
        compare(EditorState._callsNamed("effectCatalog").length, 1)
        compare(EditorState._callsNamed("effectCategories").length, 1)
    }

    // The hint line, the "+" buttons and the taps follow the selection both ways; the preset goes to
    // the primary clip, once per tap and once per "+" click.
    function test_selectionAndApply() {
        const browser = makeBrowser()
        const tip = part(browser, "browserTip")
        const pixel = card(browser, "pixel")
        const plus = part(pixel, "applyButton")
        compare(tip.text, "Drag a preset onto a clip in the timeline")
        verify(!plus.enabled)
        compare(plus.tooltip, "Apply to selected clip")
        mouseClick(part(pixel, "presetTile"), 40, 70)
        mouseClick(plus)
        compare(adds(), [])

        EditorState._selectedTrack = 2
        EditorState._selectedClip = 3
        compare(tip.text, "Drag a preset onto a clip, or click to apply to the selection")
        verify(plus.enabled)
        mouseClick(part(pixel, "presetTile"), 40, 70)
        compare(adds(), [[2, 3, "pixel"]])
        mouseClick(plus)
        compare(adds(), [[2, 3, "pixel"], [2, 3, "pixel"]])
        browser.applyPreset("vhs")
        compare(adds()[2], [2, 3, "vhs"])

        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        compare(tip.text, "Drag a preset onto a clip in the timeline")
        verify(!plus.enabled)
        mouseClick(part(pixel, "presetTile"), 40, 70)
        compare(adds().length, 3)
    }

    // The badge only for a boolean true; the name in the tile only without a thumbnail, not for one
    // that fails to load; names that do not fit are cut at three lines in the tile and two below.
    function test_cardFaces() {
        EditorState._effectCatalog = catalog.concat([{ id: "long", category: "glitch", thumbnailPath: "",
            label: "A preset whose name goes on and on far beyond what a small card can hold in its lines" }])
        const browser = makeBrowser()
        compare(["rgb_split", "shake", "scan", "pixel"].map(id => part(card(browser, id), "builtInBadge").visible),
                [false, true, false, false])
        mouseClick(part(browser, "categoryChip_3"))
        verify(!part(card(browser, "zoom"), "builtInBadge").visible)
        mouseClick(part(browser, "categoryChip_0"))
        compare(part(card(browser, "shake"), "builtInBadge").font.pixelSize, 10)
        compare(part(card(browser, "shake"), "builtInBadge").text, "Built-in")
        verify(card(browser, "shake").height > card(browser, "pixel").height)

        const rgb = card(browser, "rgb_split")
        tryCompare(part(rgb, "presetThumb"), "status", Image.Ready, 5000)
        verify(!part(rgb, "fallbackName").visible)
        const scan = card(browser, "scan")
        tryCompare(part(scan, "presetThumb"), "status", Image.Error, 5000)
        verify(!part(scan, "fallbackName").visible)
        verify(part(card(browser, "pixel"), "fallbackName").visible)
        compare(part(card(browser, "pixel"), "fallbackName").text, "Pixelate")

        const longCard = card(browser, "long")
        const inTile = part(longCard, "fallbackName")
        const below = part(longCard, "presetName")
        verify(inTile.truncated && below.truncated)
        compare([inTile.lineCount, below.lineCount], [3, 2])
        compare([inTile.font.pixelSize, below.font.pixelSize], [11, 11])

        waitForRendering(browser)
        const tile = part(rgb, "presetTile")
        const centre = tile.mapToItem(testCase, 56, 80)
        compare(probe.mismatch(grabImage(testCase), centre.x, centre.y, "#ff0000"), "")
        grabImage(testCase).save(TestEnvironment.artifactPath("effect-browser.png"))
    }

    function test_hoverFill() {
        const browser = makeBrowser()
        const tile = part(card(browser, "pixel"), "presetTile")
        compare(tile.color, Theme.panelAccent)
        mouseMove(tile, 60, 60)
        tryCompare(tile, "color", Theme.panelSecondaryBg, 5000)
        mouseMove(testCase, 690, 710)
        tryCompare(tile, "color", Theme.panelAccent, 5000)
    }

    function dragCard(item, point) {
        const tile = part(item, "presetTile")
        const started = () => {
            dragFinisher.point = point
            dragFinisher.step = 0
            dragFinisher.start()
        }
        const states = []
        const record = () => states.push([item.opacity, tile.border.width, String(tile.border.color)])
        item.Drag.dragStarted.connect(started)
        item.Drag.dragStarted.connect(record)
        mousePress(tile, 50, 50)
        for (let i = 1; i <= 6; ++i)
            mouseMove(tile, 50 + 8 * i, 50)
        tryVerify(() => !dragFinisher.running && dragFinisher.step >= 4, 5000)
        item.Drag.dragStarted.disconnect(started)
        item.Drag.dragStarted.disconnect(record)
        return states
    }

    // The preset id as text under the one key, copy only; while the drag runs the card dims and its
    // tile gains the accent border, and the press that started it applies nothing.
    function test_dragCarriesThePreset() {
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        const browser = makeBrowser()
        const shake = card(browser, "shake")
        compare(shake.Drag.keys, [dragKey])
        compare(shake.Drag.supportedActions, Qt.CopyAction)
        compare(shake.Drag.dragType, Drag.Automatic)
        compare([shake.Drag.hotSpot.x, shake.Drag.hotSpot.y], [56, 56])
        compare(Object.keys(shake.Drag.mimeData), [dragKey])

        const states = dragCard(shake, Qt.point(clipArea.x + 100, clipArea.y + 60))
        tryVerify(() => clipArea.drops.length === 1, 5000)
        compare(states, [[0.85, 1, String(Theme.primary)]])
        compare(clipArea.drops[0], { id: "shake", keys: [dragKey], supported: Qt.CopyAction })
        tryCompare(shake, "dragging", false, 5000)
        compare(shake.opacity, 1)
        compare(part(shake, "presetTile").border.width, 0)
        compare(adds(), [])
    }

    // With no presets the four built-in chips still show, the first chosen, over an empty grid and the
    // empty state, which leads to Extras only where the build can download.
    function test_emptyCatalog_data() {
        return [
            { tag: "downloads", downloads: true, hint: "Get packs from Extras.", action: "Get extras" },
            { tag: "no downloads", downloads: false, hint: "Effect packs add presets here.", action: "" },
        ]
    }

    function test_emptyCatalog(data) {
        EditorState._effectCatalog = []
        Addons._downloadsAvailable = data.downloads
        const browser = makeBrowser()
        compare(browser.activeCategory, "glitch")
        verify(part(browser, "categoryChip_0").selected)
        compare(shownIds(browser), [])
        compare(part(browser, "presetGrid").height, 0)
        const empty = part(browser, "presetsEmpty")
        verify(empty.visible)
        compare([empty.title, empty.hint, empty.actionText], ["No effects", data.hint, data.action])
        Addons._downloadsAvailable = true
    }

    // An effects pack installed or removed: the lists are read again, the chosen category kept while
    // it is still listed; other kinds are ignored.
    function test_rereadOnEffectsChange() {
        const browser = makeBrowser()
        mouseClick(part(browser, "categoryChip_1"))
        compare(browser.activeCategory, "retro")
        EditorState._effectCatalog = catalog.concat([{ id: "tape", label: "Tape", category: "retro", thumbnailPath: "" }])
        Addons.kindChanged("stickers")
        compare(EditorState._callsNamed("effectCatalog").length, 1)
        Addons.kindChanged("effects")
        compare(EditorState._callsNamed("effectCatalog").length, 2)
        compare(browser.activeCategory, "retro")
        tryVerify(() => shownIds(browser).join() === "vhs,tape", 5000)
    }
}
