import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's shapes page and the shape preview on the mock catalog: pages and their chips, the
// column count, a tap versus a drag on a card, the drag's payload, tool tips across a page change,
// empty catalogs, and how the preview fits, scales and replaces its outline.
TestCase {
    id: testCase
    name: "ShapesTab"
    when: windowShown
    visible: true
    width: 700
    height: 720

    readonly property int desktopDark: 2
    readonly property string dragKey: "application/x-ornik-shape"
    readonly property var categories: [{ id: "basic", label: "Basic" }, { id: "arrows", label: "Arrows" },
        { id: "empty", label: "Empty" }]
    readonly property var catalog: [
        { id: "rectangle", label: "Rectangle", category: "basic", kind: "rectangle" },
        { id: "arrow-right", label: "Arrow right", category: "arrows", kind: "arrow" },
        { id: "ellipse", label: "Ellipse", category: "basic", kind: "ellipse" },
        { id: "star", label: "A star with a label far too long for one line", category: "basic", kind: "star" },
        { id: "heart", label: "Heart", category: "Basic", kind: "heart" },
        { id: "arrow-left", label: "Arrow left", category: "arrows", kind: "arrow" },
    ]

    PixelProbe { id: probe }

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Component {
        id: tabComponent
        ShapesTab { width: 300; height: 700 }
    }

    Component {
        id: previewComponent
        Rectangle {
            property alias preview: innerPreview
            color: "#000000"
            ShapePreview { id: innerPreview; anchors.fill: parent; shapeKind: "rectangle" }
        }
    }

    // Stands for a timeline track: keeps what each drop carried.
    DropArea {
        id: trackArea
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

    // Ends a platform drag from inside its own event loop: a few moves towards `target`, then the release.
    Timer {
        id: dragFinisher
        interval: 50
        repeat: true
        property int step: 0
        property var target: trackArea
        onTriggered: {
            ++step
            if (step < 4) {
                mouseMove(target, 40 + 20 * step, 60)
                return
            }
            stop()
            mouseRelease(target, 100, 60)
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._shapeCategories = categories
        EditorState._shapes = catalog
        EditorState._shapePaths = ({})
        EditorState._calls = []
        trackArea.drops = []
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

    function makeTab(properties) {
        const tab = createTemporaryObject(tabComponent, testCase, properties || {})
        verify(tab)
        waitForRendering(tab)
        // On a busy machine the grid can be drawn before it has placed its cards; stacked cards would
        // all take one tap.
        tryVerify(() => cardsPlaced(tab), 5000)
        return tab
    }

    function cardsPlaced(tab) {
        const grid = findChild(tab, "shapeGrid")
        if (!grid)
            return true
        const seen = {}
        for (let i = 0; i < grid.children.length; ++i) {
            const child = grid.children[i]
            if (child.shapeId === undefined || child.width === 0)
                continue
            const key = child.x + "," + child.y
            if (seen[key])
                return false
            seen[key] = true
        }
        return true
    }

    function shownIds(tab) {
        const children = part(tab, "shapeGrid").children
        const ids = []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].shapeId !== undefined)
                ids.push(children[i].shapeId)
        }
        return ids
    }

    function tile(tab, id) {
        return part(part(tab, "shapeCard_" + id), "shapeTile")
    }

    // Pages in catalog order, exact category match, the catalog read once; a page change rebuilds
    // the grid; hiding the tab keeps the page.
    function test_pages() {
        const tab = makeTab()
        compare(EditorState._callsNamed("builtinShapeCategories").length, 1)
        compare(EditorState._callsNamed("builtinShapes").length, 1)
        const basic = part(tab, "shapeChip_basic")
        const arrows = part(tab, "shapeChip_arrows")
        compare([basic.text, arrows.text, basic.variant], ["Basic", "Arrows", "secondary"])
        verify(basic.selected && !arrows.selected)
        compare(tab.currentCategoryId, "basic")
        compare(shownIds(tab), ["rectangle", "ellipse", "star"])
        const bar = part(tab, "shapePageBar")
        compare([bar.x, bar.y, bar.width], [12, 12, 276])
        // The Flow lays out again once the chips know their text widths.
        tryVerify(() => Math.abs(arrows.x - (basic.x + basic.width) - 6) < 0.01, 5000)

        mouseClick(arrows)
        compare(tab.pageIndex, 1)
        compare(tab.currentCategoryId, "arrows")
        verify(arrows.selected && !basic.selected)
        compare(shownIds(tab), ["arrow-right", "arrow-left"])
        const first = part(tab, "shapeCard_arrow-right")
        compare([first.x, first.y], [0, 0])

        mouseClick(part(tab, "shapeChip_empty"))
        compare(shownIds(tab), [])

        arrows.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(tab.pageIndex, 1)
        tab.visible = false
        tab.visible = true
        compare(tab.pageIndex, 1)
        compare(shownIds(tab), ["arrow-right", "arrow-left"])
        compare(EditorState._callsNamed("builtinShapes").length, 1)
    }

    function test_noCategories() {
        EditorState._shapeCategories = []
        const tab = makeTab()
        compare(tab.currentCategoryId, "")
        compare(part(tab, "shapePageBar").children.length, 1)   // the repeater alone
        compare(shownIds(tab), [])
    }

    function test_columns_data() {
        return [
            { tag: "100 px", width: 100, columns: 1 },
            { tag: "275 px", width: 275, columns: 1 },
            { tag: "276 px", width: 276, columns: 2 },
            { tag: "403 px", width: 403, columns: 2 },
            { tag: "404 px", width: 404, columns: 3 },
            { tag: "532 px", width: 532, columns: 4 },
        ]
    }

    function test_columns(data) {
        const tab = makeTab({ width: data.width })
        const grid = part(tab, "shapeGrid")
        compare(grid.width, Math.max(0, data.width - 36))
        compare(grid.columns, data.columns)
        const scroller = part(tab, "shapeScroller")
        compare([scroller.x, scroller.width], [12, data.width - 24])
        verify(scroller.clip)
        if (data.columns >= 2)
            compare(part(tab, "shapeCard_ellipse").x, 128)
        else
            compare(part(tab, "shapeCard_ellipse").y, 112 + 4 + part(part(tab, "shapeCard_rectangle"), "shapeLabel").height + 16)
    }

    function test_cardLook() {
        const tab = makeTab()
        const card = part(tab, "shapeCard_star")
        const face = part(card, "shapeTile")
        compare([face.width, face.height, face.radius], [112, 112, Theme.radiusSm])
        compare(face.color, Theme.panelAccent)
        const preview = part(card, "shapePreview")
        compare([preview.x, preview.y, preview.width, preview.height], [12, 12, 88, 88])
        compare(preview.shapeKind, "star")
        const label = part(card, "shapeLabel")
        compare(label.color, Theme.mutedForeground)
        compare(label.font.pixelSize, 11)
        verify(label.truncated)
        compare(label.lineCount, 1)

        mouseMove(face, 50, 50)
        tryCompare(face, "color", Theme.popoverHover, 5000)
        const tip = part(face, "shapeToolTip")
        tryVerify(() => tip.opened, 5000)
        compare(tip.text, "A star with a label far too long for one line — click to add, or drag to the timeline")
        mouseMove(testCase, 690, 710)
        tryCompare(face, "color", Theme.panelAccent, 5000)
    }

    // A tool tip goes with its card when the page changes under it.
    function test_toolTipLeavesWithThePage() {
        const tab = makeTab()
        const face = tile(tab, "rectangle")
        mouseMove(face, 50, 50)
        const tip = part(face, "shapeToolTip")
        tryVerify(() => tip.opened, 5000)
        let gone = false
        tip.Component.destruction.connect(() => { gone = true })
        tab.pageIndex = 1
        tryVerify(() => gone, 5000)
        verify(!findChild(tab, "shapeCard_rectangle"))
    }

    // A press and release within the drag distance is a tap; other buttons do nothing.
    function test_tapAdds_data() {
        return [
            { tag: "still", move: 0, button: Qt.LeftButton, calls: [["rectangle", -1]] },
            { tag: "small move", move: 2, button: Qt.LeftButton, calls: [["rectangle", -1]] },
            { tag: "right button", move: 0, button: Qt.RightButton, calls: [] },
        ]
    }

    function test_tapAdds(data) {
        const tab = makeTab()
        const face = tile(tab, "rectangle")
        mousePress(face, 50, 50, data.button)
        if (data.move > 0)
            mouseMove(face, 50 + data.move, 50, -1, data.button)
        mouseRelease(face, 50 + data.move, 50, data.button)
        compare(EditorState._callsNamed("addShapeClip").map(call => call.args), data.calls)
    }

    // A drag carries the id as text under the one key, copy only, and adds nothing itself.
    function test_dragCarriesTheId() {
        const tab = makeTab()
        const card = part(tab, "shapeCard_ellipse")
        const face = part(card, "shapeTile")
        compare(card.Drag.keys, [dragKey])
        compare(card.Drag.supportedActions, Qt.CopyAction)
        compare(card.Drag.dragType, Drag.Automatic)
        compare(Object.keys(card.Drag.mimeData), [dragKey])
        compare(card.Drag.mimeData[dragKey], "ellipse")

        const started = () => { dragFinisher.step = 0; dragFinisher.target = trackArea; dragFinisher.start() }
        card.Drag.dragStarted.connect(started)
        mousePress(face, 50, 50)
        for (let i = 1; i <= 6; ++i)
            mouseMove(face, 50 + 8 * i, 50)
        tryVerify(() => trackArea.drops.length === 1, 5000)
        card.Drag.dragStarted.disconnect(started)
        compare(trackArea.drops[0].id, "ellipse")
        compare(trackArea.drops[0].keys, [dragKey])
        compare(trackArea.drops[0].supported, Qt.CopyAction)
        compare([card.x, card.y], [128, 0])
        tryCompare(card, "dragging", false, 5000)
        compare(EditorState._callsNamed("addShapeClip").length, 0)
    }

    // Released back over the page itself: nothing is added.
    function test_dragBackOntoThePage() {
        const tab = makeTab()
        const card = part(tab, "shapeCard_rectangle")
        const face = part(card, "shapeTile")
        let ended = false
        const started = () => { dragFinisher.step = 0; dragFinisher.target = tab; dragFinisher.start() }
        card.Drag.dragStarted.connect(started)
        card.Drag.dragFinished.connect(() => { ended = true })
        mousePress(face, 50, 50)
        for (let i = 1; i <= 6; ++i)
            mouseMove(face, 50 + 8 * i, 50)
        tryVerify(() => ended || (!dragFinisher.running && !card.dragging), 5000)
        card.Drag.dragStarted.disconnect(started)
        tryCompare(card, "dragging", false, 5000)
        compare(trackArea.drops.length, 0)
        compare(EditorState._callsNamed("addShapeClip").length, 0)
    }

    // Fitting: the 100-unit square scaled by the smaller side and centred; nothing at size 0.
    function test_previewFit_data() {
        return [
            { tag: "88 square", w: 88, h: 88, scale: 0.88 },
            { tag: "wide", w: 200, h: 100, scale: 1 },
            { tag: "tall", w: 60, h: 150, scale: 0.6 },
            { tag: "zero width", w: 0, h: 100, scale: 0 },
            { tag: "zero height", w: 100, h: 0, scale: 0 },
        ]
    }

    function test_previewFit(data) {
        const holder = createTemporaryObject(previewComponent, testCase, { width: data.w, height: data.h })
        const preview = holder.preview
        compare(preview.designSize, 100)
        const square = part(preview, "shapeDesignSquare")
        compare(square.scale, data.scale)
        const box = square.mapToItem(preview, 0, 0, 100, 100)
        fuzzyCompare(box.x, (data.w - 100 * data.scale) / 2, 0.001)
        fuzzyCompare(box.y, (data.h - 100 * data.scale) / 2, 0.001)
        fuzzyCompare(box.width, 100 * data.scale, 0.001)
    }

    // The drawing: fill inside the inset box, white stroke on its edge, nothing outside; a wide item
    // draws what a square of its smaller side does, centred; resizing refetches nothing.
    function test_previewPixels() {
        const holder = createTemporaryObject(previewComponent, testCase, { x: 0, y: 0, width: 100, height: 100 })
        waitForRendering(holder)
        let image = grabImage(holder)
        verify(probe.matches(image, 50, 50, Theme.clipGraphic), probe.mismatch(image, 50, 50, Theme.clipGraphic))
        verify(probe.matches(image, 1, 1, "#000000"), probe.mismatch(image, 1, 1, "#000000"))
        verify(probe.matches(image, 50, 3, Theme.onMedia), probe.mismatch(image, 50, 3, Theme.onMedia))
        const path = part(holder.preview, "shapePath")
        compare(path.strokeWidth, 2)
        compare(path.strokeColor, Theme.onMedia)
        compare(path.fillColor, Theme.clipGraphic)

        const fetches = EditorState._callsNamed("shapeSvgPath").length
        holder.width = 300
        waitForRendering(holder)
        image = grabImage(holder)
        verify(probe.matches(image, 150, 50, Theme.clipGraphic), probe.mismatch(image, 150, 50, Theme.clipGraphic))
        verify(probe.matches(image, 150, 3, Theme.onMedia), probe.mismatch(image, 150, 3, Theme.onMedia))
        verify(probe.matches(image, 103, 50, Theme.onMedia), probe.mismatch(image, 103, 50, Theme.onMedia))
        verify(probe.matches(image, 99, 50, "#000000"), probe.mismatch(image, 99, 50, "#000000"))
        verify(probe.matches(image, 201, 50, "#000000"), probe.mismatch(image, 201, 50, "#000000"))
        compare(EditorState._callsNamed("shapeSvgPath").length, fetches)
    }

    function test_previewKindChange() {
        EditorState._shapePaths = { "tri": "M 50 3 L 97 97 L 3 97 Z" }
        const holder = createTemporaryObject(previewComponent, testCase, { width: 100, height: 100 })
        waitForRendering(holder)
        verify(probe.matches(grabImage(holder), 10, 10, Theme.clipGraphic))
        holder.preview.shapeKind = "tri"
        compare(part(holder.preview, "shapeSvg").path, "M 50 3 L 97 97 L 3 97 Z")
        compare(EditorState._callsNamed("shapeSvgPath").map(call => call.args[0]), ["rectangle", "tri"])
        waitForRendering(holder)
        tryVerify(() => probe.matches(grabImage(holder), 10, 10, "#000000"), 5000)
        verify(probe.matches(grabImage(holder), 50, 80, Theme.clipGraphic))
    }

    function test_screenshot() {
        const tab = makeTab()
        waitForRendering(tab)
        mouseMove(tile(tab, "ellipse"), 50, 50)
        tryCompare(tile(tab, "ellipse"), "color", Theme.popoverHover, 5000)
        grabImage(testCase).save(TestEnvironment.artifactPath("shapes-tab-mock.png"))
    }
}
