import QtQuick
import QtTest
import Ornik
import OrnikTest

// The media browser on the mock library: empty state, kind filter, the grid's column rule, fallback
// icons, badges and list lines, taps against drags, elision and the scroll height of each view.
TestCase {
    id: testCase
    name: "MediaAssetsTab"
    when: windowShown
    visible: true
    width: 420
    height: 400

    Component {
        id: tabComponent
        MediaAssetsTab {
            width: 400
            height: 380
            _dragType: Drag.Internal
        }
    }

    SignalSpy { id: addSpy; signalName: "addRequested" }
    SignalSpy { id: importSpy; signalName: "importRequested" }

    property var tab: null

    readonly property var sampleAssets: [
        { id: "v", name: "clip.mp4", kind: "video", duration: "00:12", thumbnailPath: "/cache/v.jpg" },
        { id: "a", name: "song.mp3", kind: "audio", duration: "01:05" },
        { id: "i", name: "still.png", kind: "image", thumbnailPath: "" },
        { id: "o", name: "notes.bin", kind: "other" },
    ]

    function init() {
        AssetLibrary._assets = []
        EditorState.draggingAssetIndex = -1
        tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        addSpy.target = tab
        addSpy.clear()
        importSpy.target = tab
        importSpy.clear()
    }

    function part(name) {
        const item = findChild(tab, name)
        verify(item, name)
        return item
    }

    function card(row) { return part("cardRepeater").itemAt(row) }
    function listRow(row) { return part("rowRepeater").itemAt(row) }
    // On a busy machine a repeater's new items can be drawn before their positioner has placed them;
    // stacked items would all take one tap.
    function placed(repeaterName) {
        const repeater = part(repeaterName)
        const seen = {}
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (!item || !item.visible || item.width === 0)
                continue
            const key = item.x + "," + item.y
            if (seen[key])
                return false
            seen[key] = true
        }
        return true
    }
    function inner(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function test_emptyLibrary() {
        const empty = part("emptyState")
        verify(empty.visible)
        verify(!part("assetView").visible)
        compare(empty.title, "No media yet")
        compare(empty.hint, "Drag video, audio or images here, or use Import.")
        compare(empty.height, tab.height)
        const action = inner(empty, "action")
        compare(action.text, "Import media")
        compare(action.variant, "primary")
        mouseClick(action)
        compare(importSpy.count, 1)
        mouseClick(action)
        compare(importSpy.count, 2)

        tab.importing = true
        verify(!empty.visible)
        verify(!part("assetView").visible)
    }

    function test_allRowsFilteredOut() {
        tab.assetVisibleFn = (kind) => false
        AssetLibrary._assets = sampleAssets
        verify(part("assetView").visible)
        verify(!part("emptyState").visible)
        for (let row = 0; row < sampleAssets.length; ++row) {
            verify(!card(row).visible)
            verify(!listRow(row).visible)
        }
        compare(part("assetView").contentHeight, Theme.spacing3xl)
    }

    function test_filterLeavesNoGap() {
        tab.assetVisibleFn = (kind) => kind !== "other" && kind !== "audio"
        AssetLibrary._assets = sampleAssets
        verify(card(0).visible)
        verify(!card(1).visible)
        verify(card(2).visible)
        waitForRendering(tab)
        compare(card(2).x, card(0).x + Theme.assetCardWidth + Theme.assetCardGap)
        // The host's function is asked again when what it reads changes.
        tab.assetVisibleFn = (kind) => true
        verify(card(1).visible)
    }

    function test_columnRule_data() {
        return [
            { tag: "239 wide", gridWidth: 239, columns: 1 },
            { tag: "240 wide", gridWidth: 240, columns: 2 },
            { tag: "368 wide", gridWidth: 368, columns: 3 },
            { tag: "40 wide", gridWidth: 40, columns: 1 },
        ]
    }

    function test_columnRule(data) {
        AssetLibrary._assets = sampleAssets.slice(0, 3)
        tab.width = data.gridWidth + 2 * Theme.pagePadding
        compare(part("assetGrid").width, data.gridWidth)
        compare(tab.gridColumns, data.columns)
        waitForRendering(tab)
        for (let row = 0; row < 3; ++row)
            compare(card(row).width, Theme.assetCardWidth)
        compare(card(1).y > card(0).y, data.columns === 1)
    }

    // Fallback icon, badge and list line per kind; the mock serves no pictures, so a thumbnail path
    // ends in the error state, as a missing file does.
    function test_kindsWithoutPictures_data() {
        return [
            { tag: "video, picture unreadable", row: 0, gridIcon: Theme.icons.film, listIcon: Theme.icons.film, badge: "00:12",
              detail: "video · 00:12" },
            { tag: "audio", row: 1, gridIcon: Theme.icons.music, listIcon: Theme.icons.music, badge: "01:05",
              detail: "audio · 01:05" },
            { tag: "image without thumbnail", row: 2, gridIcon: Theme.icons.image, listIcon: Theme.icons.film, badge: "",
              detail: "image" },
        ]
    }

    function test_kindsWithoutPictures(data) {
        AssetLibrary._assets = sampleAssets
        const gridCard = card(data.row)
        const row = listRow(data.row)
        tryVerify(() => inner(gridCard, "fallbackIcon").visible, 5000, "grid icon")
        compare(inner(gridCard, "fallbackIcon").glyph, data.gridIcon)
        compare(inner(gridCard, "fallbackIcon").iconSize, Theme.spacing3xl)
        compare(inner(gridCard, "durationBadge").visible, data.badge !== "")
        if (data.badge !== "")
            compare(inner(gridCard, "durationLabel").text, data.badge)
        verify(!inner(gridCard, "skeleton").visible)
        tab.gridMode = false
        tryVerify(() => inner(row, "fallbackIcon").visible, 5000, "list icon")
        compare(inner(row, "fallbackIcon").glyph, data.listIcon)
        compare(inner(row, "detailText").text, data.detail)
        compare(inner(row, "nameText").text, sampleAssets[data.row].name)
    }

    function test_tapAddsAndDragDoesNot() {
        AssetLibrary._assets = sampleAssets
        waitForRendering(tab)
        tryVerify(() => placed("cardRepeater"), 5000)
        const first = card(1)
        mouseClick(first, 20, 20)
        compare(addSpy.count, 1)
        compare(addSpy.signalArguments[0][0], 1)

        // A drag: the row is offered, nothing is added, and the shared index is back to -1 after.
        compare(first.Drag.mimeData, { "text/plain": "1" })
        compare(first.Drag.keys, ["text/plain"])
        compare(first.Drag.supportedActions, Qt.CopyAction)
        mousePress(first, 20, 20)
        for (let step = 1; step <= 6; ++step)
            mouseMove(first, 20 + 10 * step, 20 + 4 * step)
        tryCompare(EditorState, "draggingAssetIndex", 1, 5000)
        verify(first.Drag.active)
        mouseRelease(first, 80, 44)
        compare(addSpy.count, 1)
        verify(!first.Drag.active)
        tryCompare(EditorState, "draggingAssetIndex", -1, 5000)

        // A list row adds on click and starts no drag when pressed and moved.
        tab.gridMode = false
        tryVerify(() => placed("rowRepeater"), 5000)
        const row = listRow(2)
        mouseClick(row)
        compare(addSpy.count, 2)
        compare(addSpy.signalArguments[1][0], 2)
        mousePress(row, 20, 20)
        for (let step = 1; step <= 6; ++step)
            mouseMove(row, 20 + 10 * step, 20)
        compare(EditorState.draggingAssetIndex, -1)
        mouseRelease(row, 80, 20)
        compare(addSpy.count, 2)
    }

    function test_hoverFeedback() {
        AssetLibrary._assets = sampleAssets
        waitForRendering(tab)
        const frame = inner(card(0), "thumbnailFrame")
        compare(frame.scale, 1)
        compare(frame.border.width, 0)
        mouseMove(card(0), 30, 30)
        tryCompare(frame, "scale", 1.03, 5000)
        tryCompare(frame.border, "width", Theme.borderWidth, 5000)
        mouseMove(testCase, 410, 390)
        tryCompare(frame, "scale", 1, 5000)

        tab.gridMode = false
        const row = listRow(0)
        compare(row.color, Theme.panelAccent)
        mouseMove(row, 30, 20)
        tryCompare(row, "color", Theme.popoverHover, 5000)
    }

    function test_longNamesElide() {
        const longName = "a very long file name that cannot fit into one card caption or list line.mp4"
        AssetLibrary._assets = [{ id: "l", name: longName, kind: "video" }]
        waitForRendering(tab)
        const caption = inner(card(0), "caption")
        compare(caption.text, longName)
        verify(caption.truncated)
        // The tooltip is there while the pointer is, with the whole name.
        mouseMove(card(0), 20, 20)
        tryVerify(() => findChild(card(0), "toolTip") !== null, 5000, "grid tooltip")
        compare(findChild(card(0), "toolTip").text, longName)
        tryCompare(findChild(card(0), "toolTip"), "opened", true, 5000)
        tab.gridMode = false
        waitForRendering(tab)
        verify(inner(listRow(0), "nameText").truncated)
        mouseMove(listRow(0), 30, 20)
        tryVerify(() => findChild(listRow(0), "toolTip") !== null, 5000, "list tooltip")
        compare(findChild(listRow(0), "toolTip").text, longName)
        tryCompare(findChild(listRow(0), "toolTip"), "opened", true, 5000)
    }

    function test_contentHeightFollowsTheVisibleView() {
        AssetLibrary._assets = sampleAssets.concat(sampleAssets).concat(sampleAssets)
        const view = part("assetView")
        waitForRendering(tab)
        compare(view.contentHeight, part("assetGrid").height + Theme.spacing3xl)
        tab.gridMode = false
        waitForRendering(tab)
        verify(part("assetList").visible)
        verify(!part("assetGrid").visible)
        compare(view.contentHeight, part("assetList").height + Theme.spacing3xl)
        compare(part("assetList").height, 12 * 48 + 11 * Theme.spacingMd)
    }

    function test_screenshots() {
        tab.width = 400
        AssetLibrary._assets = sampleAssets
        waitForRendering(tab)
        grabImage(tab).save(TestEnvironment.artifactPath("library-media-grid-mock.png"))
        tab.gridMode = false
        waitForRendering(tab)
        grabImage(tab).save(TestEnvironment.artifactPath("library-media-list-mock.png"))
    }
}
