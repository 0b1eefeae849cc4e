import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's sounds page on the mock catalog: the placeholder of an empty catalog and its add-on
// manager action, the category filter, the icon shown without or instead of a thumbnail, the tile's
// fills, taps and "+" clicks against the selection, the drag's payload and a drag cancelled with
// Escape, and the sounds tab holding one browser.
TestCase {
    id: testCase
    name: "AudioEffectBrowser"
    when: windowShown
    visible: true
    width: 700
    height: 720

    readonly property int desktopDark: 2
    readonly property string dragKey: "application/x-ornik-audio-effect"
    readonly property string lime: Qt.resolvedUrl("fixtures/swatch-lime.png")
    readonly property string broken: Qt.resolvedUrl("fixtures/not-an-image.png")
    readonly property var categories: [{ id: "voice", label: "Voice" }, { id: "space", label: "Space" }]
    readonly property var catalog: [
        { id: "robot", label: "Robot", category: "voice", icon: "bot", thumbnailPath: "" },
        { id: "hall", label: "Concert hall", category: "space", icon: "", thumbnailPath: lime },
        { id: "chipmunk", label: "Chipmunk", category: "voice", thumbnailPath: "" },
        { id: "radio", label: "Old radio with a name far too long to fit on two lines of a card", category: "voice",
          icon: "radio-receiver", thumbnailPath: broken },
    ]

    PixelProbe { id: probe }

    Component {
        id: browserComponent
        AudioEffectBrowser { width: 300; height: 600 }
    }

    Component {
        id: windowComponent
        Window {
            property alias browser: windowBrowser
            property var addonManagerCalls: []
            function openAddonManager() { addonManagerCalls = addonManagerCalls.concat([Array.from(arguments)]) }
            width: 300
            height: 600
            visible: true
            color: Theme.panelBackground
            AudioEffectBrowser { id: windowBrowser; anchors.fill: parent }
        }
    }

    Component {
        id: soundsTabComponent
        SoundsTab { width: 280; height: 500 }
    }

    // Stands for a clip on the timeline: counts the drops it takes.
    DropArea {
        id: clipArea
        x: 420
        y: 100
        width: 200
        height: 200
        keys: [testCase.dragKey]
        property int drops: 0
        onDropped: (drop) => {
            ++drops
            drop.accept(Qt.CopyAction)
        }
    }

    // Cancels a platform drag from inside its own event loop: a few moves over the clip, then Escape.
    Timer {
        id: dragCanceller
        interval: 50
        repeat: true
        property int step: 0
        onTriggered: {
            ++step
            if (step < 4) {
                mouseMove(clipArea, 40 + 20 * step, 60)
                return
            }
            stop()
            keyClick(Qt.Key_Escape)
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._audioEffectCategories = categories
        EditorState._audioAnswers.audioEffectCatalog = catalog
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._calls = []
        EditorState._imageUrlRequests.list = []
        failOnWarning(/binding loop/i)
    }

    function cleanup() {
        EditorState._audioAnswers.audioEffectCatalog = []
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
        return EditorState._callsNamed("addAudioEffect").map(call => call.args)
    }

    // Only the placeholder, as high as the browser with its content at the top; its button opens the
    // add-on manager on the audio effects.
    function test_emptyCatalog() {
        EditorState._audioEffectCategories = []
        EditorState._audioAnswers.audioEffectCatalog = []
        const window = createTemporaryObject(windowComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.height > 0)
        TestEnvironment.holdWindowActive(window.contentItem)
        const browser = window.browser
        waitForRendering(browser)
        const empty = part(browser, "audioEffectsEmpty")
        verify(empty.visible)
        compare([empty.y, empty.height], [0, 600])
        compare(part(empty, "column").y, 0)
        compare(part(empty, "title").text, "No audio effects")
        compare(part(empty, "hint").text, "Install the Audio Effects pack from Extras to browse presets here.")
        compare(part(empty, "tileGlyph").glyph, Theme.icons.headphones)
        compare(["browserTip", "categoryFlick", "presetArea"].map(name => part(browser, name).height), [0, 0, 0])
        compare(browser.activeCategory, "")
        const action = part(empty, "action")
        compare(action.text, "Install audio effects")
        mouseClick(action)
        compare(window.addonManagerCalls, [["audio-effects"]])
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("audio-effect-browser-empty.png"))

        // Without downloads the placeholder offers no way to Extras.
        Addons._downloadsAvailable = false
        compare([part(empty, "hint").text, action.visible], ["Audio effect packs add presets here.", false])
        Addons._downloadsAvailable = true
    }

    // The first chip opens with its cards; the other chip shows its own, packed from the first cell;
    // the three parts share the browser's height.
    function test_categories() {
        const browser = makeBrowser()
        verify(!part(browser, "audioEffectsEmpty").visible)
        compare(part(browser, "audioEffectsEmpty").height, 0)
        const tip = part(browser, "browserTip")
        const area = part(browser, "presetArea")
        compare(tip.height + 34 + area.height, 600)
        compare(browser.activeCategory, "voice")
        compare(shownIds(browser), ["robot", "chipmunk", "radio"])
        mouseClick(part(browser, "categoryChip_1"))
        compare(browser.activeCategory, "space")
        verify(part(browser, "categoryChip_1").selected && !part(browser, "categoryChip_0").selected)
        compare(shownIds(browser), ["hall"])
        compare([card(browser, "hall").x, card(browser, "hall").y], [0, 0])
        compare(part(browser, "presetGrid").columns, 2)
        compare(EditorState._callsNamed("audioEffectCategories").length, 1)
    }

    // The package's icon, "audio-lines" without one, 28 px and muted; a thumbnail replaces it once
    // loaded; a thumbnail that fails shows the icon again. Long names stop at two lines.
    function test_tileFaces() {
        const browser = makeBrowser()
        const robotIcon = part(card(browser, "robot"), "fallbackIcon")
        verify(robotIcon.visible)
        compare([robotIcon.glyph, robotIcon.iconSize, String(robotIcon.iconColor)], ["bot", 28, String(Theme.mutedForeground)])
        compare(part(card(browser, "chipmunk"), "fallbackIcon").glyph, "audio-lines")
        verify(!part(card(browser, "chipmunk"), "presetThumb").visible)
        verify(!part(card(browser, "chipmunk"), "fallbackName").visible)

        const radio = card(browser, "radio")
        tryCompare(part(radio, "presetThumb"), "status", Image.Error, 5000)
        verify(part(radio, "fallbackIcon").visible)
        verify(!part(radio, "presetThumb").visible)
        const name = part(radio, "presetName")
        verify(name.truncated)
        compare(name.lineCount, 2)
        verify(!part(radio, "builtInBadge").visible)

        mouseClick(part(browser, "categoryChip_1"))
        const hall = card(browser, "hall")
        tryCompare(part(hall, "presetThumb"), "status", Image.Ready, 5000)
        verify(part(hall, "presetThumb").visible)
        verify(!part(hall, "fallbackIcon").visible)
        waitForRendering(browser)
        const centre = part(hall, "presetTile").mapToItem(testCase, 56, 80)
        compare(probe.mismatch(grabImage(testCase), centre.x, centre.y, "#00ff00"), "")
        mouseClick(part(browser, "categoryChip_0"))
        waitForRendering(browser)
        grabImage(testCase).save(TestEnvironment.artifactPath("audio-effect-browser.png"))
    }

    function test_tileFills() {
        const browser = makeBrowser()
        const tile = part(card(browser, "robot"), "presetTile")
        compare(tile.color, Theme.panelBackground)
        mouseMove(tile, 60, 60)
        tryCompare(tile, "color", Theme.panelAccent, 5000)
        mouseMove(testCase, 690, 710)
        tryCompare(tile, "color", Theme.panelBackground, 5000)
    }

    // Nothing applies without a selection; with one, a tap and a "+" click each add the preset once to
    // the primary clip, whatever its kind.
    function test_apply() {
        const browser = makeBrowser()
        const tip = part(browser, "browserTip")
        const robot = card(browser, "robot")
        const plus = part(robot, "applyButton")
        compare(tip.text, "Drag a preset onto a clip in the timeline")
        verify(!plus.enabled)
        mouseClick(part(robot, "presetTile"), 40, 70)
        mouseClick(plus)
        compare(adds(), [])

        EditorState._selectedTrack = 1
        EditorState._selectedClip = 0
        compare(tip.text, "Drag a preset onto a clip, or click to apply to the selection")
        verify(plus.enabled)
        mouseClick(part(robot, "presetTile"), 40, 70)
        mouseClick(plus)
        compare(adds(), [[1, 0, "robot"], [1, 0, "robot"]])
    }

    function test_dragPayload() {
        const browser = makeBrowser()
        const robot = card(browser, "robot")
        compare(robot.Drag.keys, [dragKey])
        compare(robot.Drag.mimeData[dragKey], "robot")
        compare(Object.keys(robot.Drag.mimeData), [dragKey])
        compare(robot.Drag.supportedActions, Qt.CopyAction)
        compare(robot.Drag.dragType, Drag.Automatic)
        compare([robot.Drag.hotSpot.x, robot.Drag.hotSpot.y], [56, 56])
    }

    // Escape ends the drag without a drop: nothing is added, and the card that dimmed and gained the
    // accent border while dragged is back at rest; the press that started it applied nothing.
    function test_dragCancelled() {
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        const browser = makeBrowser()
        const robot = card(browser, "robot")
        const tile = part(robot, "presetTile")
        const states = []
        const started = () => {
            states.push([robot.opacity, tile.border.width, String(tile.border.color)])
            dragCanceller.step = 0
            dragCanceller.start()
        }
        robot.Drag.dragStarted.connect(started)
        mousePress(tile, 50, 50)
        for (let i = 1; i <= 6; ++i)
            mouseMove(tile, 50 + 8 * i, 50)
        tryVerify(() => dragCanceller.step >= 4 && !dragCanceller.running, 5000)
        robot.Drag.dragStarted.disconnect(started)
        mouseRelease(clipArea, 100, 60)
        compare(states, [[0.85, 1, String(Theme.primary)]])
        tryCompare(robot, "dragging", false, 5000)
        compare(clipArea.drops, 0)
        compare(adds(), [])
        compare(robot.opacity, 1)
        compare(tile.border.width, 0)
    }

    // The sounds tab is one browser filling it.
    function test_soundsTab() {
        const tab = createTemporaryObject(soundsTabComponent, testCase)
        verify(tab)
        const browser = part(tab, "audioEffectBrowser")
        compare([browser.width, browser.height], [280, 500])
        compare(tab.children.length, 1)
    }

    function test_rereadOnAudioEffectsChange() {
        EditorState._audioEffectCategories = []
        EditorState._audioAnswers.audioEffectCatalog = []
        const browser = makeBrowser()
        verify(part(browser, "audioEffectsEmpty").visible)
        EditorState._audioEffectCategories = categories
        EditorState._audioAnswers.audioEffectCatalog = catalog
        Addons.kindChanged("effects")
        verify(part(browser, "audioEffectsEmpty").visible)
        Addons.kindChanged("audio-effects")
        verify(!part(browser, "audioEffectsEmpty").visible)
        compare(browser.activeCategory, "voice")
        tryVerify(() => shownIds(browser).join() === "robot,chipmunk,radio", 5000)
    }
}
