import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's effects page on the real controller and effect catalog, beside the real preview: the
// installed packages by category with their thumbnails through the "ornik" image provider, and a tap
// on a GPU preset that puts it on the selected red image clip as one undo step, after which the
// preview shows the preset's green; "+" adds a second effect, undo takes it away again.
TestCase {
    id: testCase
    name: "EffectBrowserReal"
    when: windowShown
    visible: true
    width: 1100
    height: 560

    PixelProbe { id: probe }

    Rectangle {
        width: 300
        height: testCase.height
        color: Theme.panelBackground
    }

    Component {
        id: browserComponent
        EffectBrowser { width: 300; height: testCase.height }
    }

    Component {
        id: previewComponent
        PreviewPanel { x: 310; width: 780; height: 460 }
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function pixelOf(item, x, y) {
        const point = item.mapToItem(testCase, x, y)
        return grabImage(testCase).pixel(Math.round(point.x), Math.round(point.y))
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        verify(RealMode.installEffects([
            { id: "tint_green", name: "Green tint", category: "Glitch", order: 0, colour: "#00ff00", thumbnail: "#00c000" },
            { id: "soft_glow", name: "Soft glow", category: "dreamy", order: 1, compositor: true },
            { id: "wobble", name: "Wobble", category: "glitch", order: 2, colour: "#0000ff" },
            { id: "sparkle", name: "Sparkle", category: "Party Time", order: 3, colour: "#ffffff" },
        ]))
    }

    function test_1_catalogOnThePage() {
        const browser = createTemporaryObject(browserComponent, testCase)
        verify(browser)
        compare(browser.categories.map(row => row.id), ["glitch", "retro", "dreamy", "impact", "party_time"])
        compare(part(browser, "categoryChip_4").text, "Party_time")
        compare(browser.activeCategory, "glitch")
        const tint = part(browser, "presetCard_tint_green")
        verify(tint.visible)
        verify(part(browser, "presetCard_wobble").visible)
        verify(!part(browser, "presetCard_soft_glow").visible)
        tryCompare(part(tint, "presetThumb"), "status", Image.Ready, 5000)
        verify(part(part(browser, "presetCard_wobble"), "fallbackName").visible)
        waitForRendering(browser)
        const centre = part(tint, "presetTile").mapToItem(testCase, 56, 80)
        compare(probe.mismatch(grabImage(testCase), centre.x, centre.y, "#00c000"), "")
        grabImage(testCase).save(TestEnvironment.artifactPath("effect-browser-real.png"))

        mouseClick(part(browser, "categoryChip_2"))
        verify(part(part(browser, "presetCard_soft_glow"), "builtInBadge").visible)
    }

    function test_2_tapAppliesToTheSelectedClip() {
        const url = RealMode.makeMedia("qml-effects-red.png", ["-f", "lavfi", "-i", "color=c=red:s=320x180", "-frames:v", "1"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        verify(RealMode.addImageClip(0, 5))
        const browser = createTemporaryObject(browserComponent, testCase)
        const preview = createTemporaryObject(previewComponent, testCase)
        verify(browser && preview)
        const canvas = part(preview, "canvasRect")
        tryVerify(() => { const c = pixelOf(canvas, canvas.width / 2, canvas.height / 2); return c.r > 0.9 && c.g < 0.1 }, 20000,
                  "the preview shows the red clip")

        const tint = part(browser, "presetCard_tint_green")
        const tile = part(tint, "presetTile")
        // New cards may stand stacked at the grid's origin until the grid has placed them.
        tryVerify(() => part(browser, "presetCard_wobble").x > 0, 5000)
        const undoBefore = RealMode.undoCount()
        mouseClick(tile, 40, 70)
        compare(RealMode.undoCount(), undoBefore, "nothing selected, nothing applied")
        compare(EditorState.tracks[0].clips[0].effects.length, 0)
        compare(part(browser, "browserTip").text, "Drag a preset onto a clip in the timeline")

        EditorState.selectClip(0, 0)
        compare(EditorState.selectedClip, 0)
        compare(part(browser, "browserTip").text, "Drag a preset onto a clip, or click to apply to the selection")
        verify(part(tint, "applyButton").enabled)
        mouseClick(tile, 40, 70)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Add effect")
        const effects = EditorState.tracks[0].clips[0].effects
        compare(effects.length, 1)
        compare(effects[0].catalogId, "tint_green")
        tryVerify(() => { const c = pixelOf(canvas, canvas.width / 2, canvas.height / 2); return c.g > 0.9 && c.r < 0.1 && c.b < 0.1 },
                  20000, "the preview shows the effect's green")
        waitForRendering(preview)
        grabImage(testCase).save(TestEnvironment.artifactPath("effect-browser-real-applied.png"))

        // "+" adds once; undo takes that one away.
        mouseClick(part(part(browser, "presetCard_wobble"), "applyButton"))
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(EditorState.tracks[0].clips[0].effects.map(effect => effect.catalogId), ["tint_green", "wobble"])
        EditorState.undo()
        compare(EditorState.tracks[0].clips[0].effects.map(effect => effect.catalogId), ["tint_green"])
    }
}
