import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's transitions page on the mock catalog: the empty state and its add-on manager action,
// the column count, the category filter, the strip cell shown at rest and while hovered, strips that
// are missing, broken or of other proportions, text that does not fit, and the platform drag that a
// card starts, received by a drop area beside the page.
TestCase {
    id: testCase
    name: "TransitionsBrowser"
    when: windowShown
    visible: true
    width: 700
    height: 720

    readonly property int desktopDark: 2
    readonly property string dragKey: "application/x-ornik-transition"
    readonly property string strip12: Qt.resolvedUrl("fixtures/strip-12.png")
    readonly property string stripWide3: Qt.resolvedUrl("fixtures/strip-3-wide.png")
    readonly property string stripBroken: Qt.resolvedUrl("fixtures/not-an-image.png")
    // Cell i of the fixture strips has the hue 30 × i.
    readonly property var cellColours: ["#ff0000", "#ff8000", "#ffff00", "#80ff00", "#00ff00", "#00ff80",
        "#00ffff", "#0080ff", "#0000ff", "#8000ff", "#ff00ff", "#ff0080"]
    readonly property var twoCategories: [{ id: "basic", label: "Basic" }, { id: "glitch", label: "Glitch & Digital" }]
    readonly property var catalog: [
        { kind: "fade", label: "Fade", category: "basic", previewStripPath: strip12, previewFrames: 12, params: [] },
        { kind: "shatter", label: "Shatter", category: "glitch", previewStripPath: "", previewFrames: 0, params: [] },
        { kind: "wipe", label: "Wipe", category: "basic", previewStripPath: stripWide3, previewFrames: 3, params: [] },
        { kind: "noise", label: "Noise", category: "glitch", previewStripPath: stripBroken, previewFrames: 4, params: [] },
        { kind: "push", label: "Push", category: "basic", previewStripPath: "", params: [] },
    ]

    PixelProbe { id: probe }

    Component {
        id: tabComponent
        TransitionsBrowser { width: 300; height: 700 }
    }

    Component {
        id: windowComponent
        Window {
            property alias tab: windowTab
            property var addonManagerCalls: []
            function openAddonManager() { addonManagerCalls = addonManagerCalls.concat([Array.from(arguments)]) }
            width: 300
            height: 700
            visible: true
            color: Theme.panelBackground
            TransitionsBrowser { id: windowTab; anchors.fill: parent }
        }
    }

    // Stands for a cut on the timeline: keeps what each drop carried.
    DropArea {
        id: cutArea
        x: 420
        y: 100
        width: 200
        height: 200
        keys: [testCase.dragKey]
        property var drops: []
        onDropped: (drop) => {
            drops = drops.concat([{ kind: drop.getDataAsString(testCase.dragKey), keys: Array.prototype.slice.call(drop.keys),
                                    supported: drop.supportedActions, proposed: drop.proposedAction }])
            drop.accept(Qt.CopyAction)
        }
    }

    // Ends a platform drag from inside its own event loop: a few moves over the cut, then the release.
    Timer {
        id: dragFinisher
        interval: 50
        repeat: true
        property int step: 0
        onTriggered: {
            ++step
            if (step < 4) {
                mouseMove(cutArea, 40 + 20 * step, 60)
                return
            }
            stop()
            mouseRelease(cutArea, 100, 60)
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._transitionCategories = twoCategories
        EditorState._transitionKinds = catalog
        EditorState._calls = []
        EditorState._imageUrlRequests.list = []
        cutArea.drops = []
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
        return tab
    }

    function card(tab, kind) {
        return part(tab, "transitionCard_" + kind)
    }

    function shownKinds(tab) {
        const children = part(tab, "transitionGrid").children
        const kinds = []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].visible && children[i].kind !== undefined)
                kinds.push(children[i].kind)
        }
        return kinds
    }

    function faceCentre(cardItem) {
        const face = part(cardItem, "transitionFace")
        return face.mapToItem(testCase, face.width / 2, face.height / 2)
    }

    function test_emptyCatalog() {
        EditorState._transitionCategories = []
        EditorState._transitionKinds = []
        const window = createTemporaryObject(windowComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.height > 0)
        TestEnvironment.holdWindowActive(window.contentItem)
        const tab = window.tab
        waitForRendering(tab)
        const empty = part(tab, "transitionsEmpty")
        verify(empty.visible)
        compare(part(empty, "title").text, "No transitions available")
        compare(part(empty, "hint").text, "Install a transitions pack to add more.")
        const chips = part(tab, "transitionCategoryRow").children
        for (let i = 0; i < chips.length; ++i)
            verify(!chips[i].visible || chips[i].text === undefined)
        verify(!part(tab, "transitionScroller").visible)
        verify(part(tab, "transitionTip").visible)
        compare(tab.activeCategory, "")
        compare(empty.width, 260)

        const action = part(empty, "action")
        compare(action.text, "Get extras")
        mouseClick(action)
        compare(window.addonManagerCalls, [[]])

        // Without downloads the empty state leads nowhere it cannot deliver.
        Addons._downloadsAvailable = false
        compare(part(empty, "hint").text, "Transition packs add transitions here.")
        verify(!action.visible)
        Addons._downloadsAvailable = true
    }

    // Five categories in a narrow tab: the strip fades at the side with more chips, and a vertical wheel
    // scrolls it sideways, up to its ends.
    function test_chipStripShowsThatItScrolls() {
        EditorState._transitionCategories = twoCategories.concat([{ id: "geometric", label: "Geometric" },
            { id: "liquid", label: "Liquid" }, { id: "cinematic", label: "Cinematic" }])
        const tab = makeTab({ width: 240 })
        const flick = part(tab, "transitionCategoryFlick")
        const fadeLeft = part(tab, "transitionCategoryFadeLeft")
        const fadeRight = part(tab, "transitionCategoryFadeRight")
        verify(flick.contentWidth > flick.width)
        compare([flick.contentX, fadeLeft.visible, fadeRight.visible], [0, false, true])

        const strip = part(tab, "transitionCategoryStrip")
        mouseWheel(strip, strip.width / 2, strip.height / 2, 0, -120)
        verify(flick.contentX > 0)
        compare([fadeLeft.visible, fadeRight.visible], [true, true])
        for (let i = 0; i < 20; ++i)
            mouseWheel(strip, strip.width / 2, strip.height / 2, 0, -120)
        compare(flick.contentX, flick.contentWidth - flick.width)
        compare([fadeLeft.visible, fadeRight.visible], [true, false])
        const last = part(tab, "transitionChip_cinematic")
        verify(last.mapToItem(strip, last.width, 0).x <= strip.width)
        mouseClick(last)
        compare(tab.activeCategory, "cinematic")
        for (let i = 0; i < 20; ++i)
            mouseWheel(strip, strip.width / 2, strip.height / 2, 0, 120)
        compare([flick.contentX, fadeLeft.visible, fadeRight.visible], [0, false, true])
    }

    function test_columns_data() {
        return [
            { tag: "three cards", gridWidth: 368, columns: 3 },
            { tag: "two cards", gridWidth: 240, columns: 2 },
            { tag: "one pixel short of two", gridWidth: 239, columns: 1 },
            { tag: "narrower than a card", gridWidth: 60, columns: 1 },
        ]
    }

    function test_columns(data) {
        const tab = makeTab({ width: data.gridWidth + 2 * Theme.pagePadding })
        const grid = part(tab, "transitionGrid")
        compare(grid.width, data.gridWidth)
        compare(grid.columns, data.columns)
    }

    // The first category opens; a chip shows its category's cards in catalog order; going back shows
    // the same cards without asking for their pictures again.
    function test_categories() {
        const tab = makeTab()
        compare(tab.activeCategory, "basic")
        const basicChip = part(tab, "transitionChip_basic")
        const glitchChip = part(tab, "transitionChip_glitch")
        compare([basicChip.text, glitchChip.text], ["Basic", "Glitch & Digital"])
        verify(basicChip.selected)
        verify(!glitchChip.selected)
        verify(basicChip.x < glitchChip.x)
        compare(shownKinds(tab), ["fade", "wipe", "push"])
        // Two columns: fade and wipe side by side, push below fade.
        compare([card(tab, "wipe").x, card(tab, "wipe").y], [Theme.assetCardWidth + Theme.assetCardGap, 0])
        compare(card(tab, "push").x, 0)
        verify(card(tab, "push").y > card(tab, "fade").height)
        compare(card(tab, "shatter").width, 0)
        const fadeCard = card(tab, "fade")
        const requests = EditorState._imageUrlRequests.list.length
        compare(EditorState._callsNamed("transitionCategories").length, 1)
        compare(EditorState._callsNamed("transitionKinds").length, 1)

        mouseClick(glitchChip)
        compare(tab.activeCategory, "glitch")
        verify(glitchChip.selected && !basicChip.selected)
        compare(shownKinds(tab), ["shatter", "noise"])
        compare([card(tab, "shatter").x, card(tab, "shatter").y], [0, 0])

        mouseClick(basicChip)
        compare(shownKinds(tab), ["fade", "wipe", "push"])
        verify(card(tab, "fade") === fadeCard)
        compare(EditorState._imageUrlRequests.list.length, requests)
        compare(EditorState._callsNamed("transitionKinds").length, 1)
    }

    function test_frames_data() {
        return [
            { tag: "twelve cells", frames: 12, count: 12, rest: 5 },
            { tag: "eight cells", frames: 8, count: 8, rest: 3 },
            { tag: "three cells", frames: 3, count: 3, rest: 1 },
            { tag: "two cells", frames: 2, count: 2, rest: 0 },
            { tag: "one cell", frames: 1, count: 1, rest: 0 },
            { tag: "zero", frames: 0, count: 1, rest: 0 },
            { tag: "missing", frames: undefined, count: 1, rest: 0 },
        ]
    }

    function test_frames(data) {
        const row = { kind: "k", label: "K", category: "basic", previewStripPath: "" }
        if (data.frames !== undefined)
            row.previewFrames = data.frames
        EditorState._transitionKinds = [row]
        const tab = makeTab()
        const item = card(tab, "k")
        compare(item.frameCount, data.count)
        compare(item.scrub, 0.45)
        compare(item.frameIndex, data.rest)
    }

    // At rest the 12-cell strip shows cell 5 and the wide 3-cell file is stretched to three squares
    // with the middle one in the face; no strip and a broken strip show the glyph.
    function test_strips() {
        const tab = makeTab()
        const fade = card(tab, "fade")
        const fadeStrip = part(fade, "transitionStrip")
        tryCompare(fadeStrip, "status", Image.Ready, 5000)
        verify(fadeStrip.visible)
        verify(!part(fade, "transitionSkeleton").visible)
        verify(!part(fade, "transitionGlyph").visible)
        compare([fadeStrip.width, fadeStrip.height, fadeStrip.x], [12 * 112, 112, -5 * 112])

        const wide = card(tab, "wipe")
        const wideStrip = part(wide, "transitionStrip")
        tryCompare(wideStrip, "status", Image.Ready, 5000)
        compare([wideStrip.width, wideStrip.height, wideStrip.x], [3 * 112, 112, -112])
        waitForRendering(tab)
        let image = grabImage(testCase)
        let point = faceCentre(fade)
        compare(probe.mismatch(image, point.x, point.y, cellColours[5]), "")
        point = faceCentre(wide)
        compare(probe.mismatch(image, point.x, point.y, cellColours[1]), "")

        const push = card(tab, "push")
        verify(part(push, "transitionGlyph").visible)
        verify(!part(push, "transitionSkeleton").visible)
        compare(part(push, "transitionStrip").source.toString(), "")
        verify(EditorState._imageUrlRequests.list.every(path => path !== ""))

        mouseClick(part(tab, "transitionChip_glitch"))
        const noise = card(tab, "noise")
        tryCompare(part(noise, "transitionStrip"), "status", Image.Error, 5000)
        verify(part(noise, "transitionGlyph").visible)
        verify(!part(noise, "transitionStrip").visible)
        verify(!part(noise, "transitionSkeleton").visible)
        grabImage(testCase).save(TestEnvironment.artifactPath("transitions-browser-glitch.png"))
        mouseClick(part(tab, "transitionChip_basic"))
        waitForRendering(tab)
        grabImage(testCase).save(TestEnvironment.artifactPath("transitions-browser.png"))
    }

    // Hovering plays the twelve cells from the first, in order, pass after pass; leaving shows cell 5
    // at once.
    function test_hoverScrub() {
        const tab = makeTab()
        const fade = card(tab, "fade")
        const face = part(fade, "transitionFace")
        const seen = []
        const record = () => seen.push(fade.frameIndex)
        fade.frameIndexChanged.connect(record)
        mouseMove(face, 50, 50)
        verify(fade.hovered)
        compare(seen[0], 0)
        // Over several passes every cell shows; within a pass the cells only move forward.
        tryVerify(() => cellColours.every((_, cell) => seen.indexOf(cell) >= 0) && seen.lastIndexOf(0) > 0, 10000)
        for (let i = 1; i < seen.length; ++i)
            verify(seen[i] > seen[i - 1] || seen[i] <= 1, "cell " + seen[i] + " after " + seen[i - 1])
        tryCompare(face, "color", Theme.panelSecondaryBg, 5000)
        mouseMove(testCase, 690, 710)
        fade.frameIndexChanged.disconnect(record)
        verify(!fade.hovered)
        compare(fade.scrub, 0.45)
        compare(fade.frameIndex, 5)
        tryCompare(face, "color", Theme.panelAccent, 5000)
    }

    // One cell never animates; the hover still changes the fill and shows the tool tip.
    function test_hoverWithoutCells() {
        const tab = makeTab()
        const push = card(tab, "push")
        const face = part(push, "transitionFace")
        mouseMove(face, 50, 50)
        verify(push.hovered)
        tryCompare(face, "color", Theme.panelSecondaryBg, 5000)
        compare(push.scrub, 0.45)
        const tip = part(push, "transitionToolTip")
        tryVerify(() => tip.visible, 5000)
        compare(tip.text, "Push — drag onto an overlap between two clips")
    }

    function test_textThatDoesNotFit() {
        EditorState._transitionKinds = [{ kind: "long", label: "A transition whose name is far too long for two lines",
                                          category: "basic", previewStripPath: "", previewFrames: 0 }]
        const tab = makeTab({ width: 140 })
        const tip = part(tab, "transitionTip")
        verify(tip.truncated)
        compare(tip.lineCount, 3)
        const label = part(card(tab, "long"), "transitionLabel")
        verify(label.truncated)
        compare(label.lineCount, 2)
    }

    // Chips wider than the page scroll sideways, with the page padding before the first and
    // 24 − 12 after the last.
    function test_chipStripScrolls() {
        const many = []
        for (let i = 0; i < 8; ++i)
            many.push({ id: "c" + i, label: "Category number " + i })
        EditorState._transitionCategories = many
        const tab = makeTab()
        const flick = part(tab, "transitionCategoryFlick")
        const row = part(tab, "transitionCategoryRow")
        compare(flick.height, 34)
        compare(row.x, Theme.pagePadding)
        verify(row.width > flick.width)
        compare(flick.contentWidth, row.width + Theme.spacing3xl)
        flick.contentX = flick.contentWidth - flick.width
        const last = part(tab, "transitionChip_c7")
        compare(flick.contentWidth - (row.x + last.x + last.width), Theme.spacing3xl - Theme.pagePadding)
        compare(part(tab, "transitionChip_c0").y, 0)
    }

    // The card's own drag: the kind as text under the one key, copy only, started by the platform;
    // the card dims and gains a border while it runs and is back at rest after the drop.
    function test_dragCarriesTheKind() {
        const tab = makeTab()
        const wipe = card(tab, "wipe")
        compare(wipe.Drag.keys, [dragKey])
        compare(wipe.Drag.supportedActions, Qt.CopyAction)
        compare(wipe.Drag.dragType, Drag.Automatic)
        compare([wipe.Drag.hotSpot.x, wipe.Drag.hotSpot.y], [56, 56])
        compare(Object.keys(wipe.Drag.mimeData), [dragKey])
        compare(wipe.Drag.mimeData[dragKey], "wipe")

        const face = part(wipe, "transitionFace")
        const states = []
        const started = () => {
            states.push([wipe.opacity, face.border.width > 0 || wipe.dragging])
            dragFinisher.step = 0
            dragFinisher.start()
        }
        wipe.Drag.dragStarted.connect(started)
        mousePress(face, 50, 50)
        for (let i = 1; i <= 6; ++i)
            mouseMove(face, 50 + 8 * i, 50)
        tryVerify(() => cutArea.drops.length === 1, 5000)
        wipe.Drag.dragStarted.disconnect(started)
        compare(states, [[0.85, true]])
        compare(cutArea.drops[0].kind, "wipe")
        compare(cutArea.drops[0].keys, [dragKey])
        compare(cutArea.drops[0].supported, Qt.CopyAction)
        compare(cutArea.drops[0].proposed, Qt.CopyAction)
        // The card never moves and settles back.
        tryCompare(wipe, "dragging", false, 5000)
        compare(wipe.opacity, 1)
        compare(wipe.x, Theme.assetCardWidth + Theme.assetCardGap)
        tryVerify(() => face.border.width === 0, 5000)
    }

    // A transitions pack installed or removed: the lists are read again, the chosen category kept while
    // it is still listed; other kinds are ignored.
    function test_rereadOnTransitionsChange() {
        const tab = makeTab()
        mouseClick(part(tab, "transitionChip_glitch"))
        compare(tab.activeCategory, "glitch")
        const calls = () => EditorState._callsNamed("transitionKinds").length
        const before = calls()
        EditorState._transitionKinds = catalog.concat([{ kind: "burn", label: "Film burn", category: "glitch",
                                                          previewStripPath: "", previewFrames: 0, params: [] }])
        Addons.kindChanged("effects")
        compare(calls(), before)
        compare(tab.kinds.length, catalog.length)
        Addons.kindChanged("transitions")
        compare(calls(), before + 1)
        compare(tab.kinds.length, catalog.length + 1)
        compare(tab.activeCategory, "glitch")
        verify(part(tab, "transitionCards").count === catalog.length + 1)

        // The shown category gone: the first one opens.
        EditorState._transitionCategories = [{ id: "basic", label: "Basic" }]
        EditorState._transitionKinds = catalog.filter(row => row.category === "basic")
        Addons.kindChanged("transitions")
        compare(tab.activeCategory, "basic")
    }
}
