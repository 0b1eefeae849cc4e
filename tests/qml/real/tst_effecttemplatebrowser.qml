import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library panel's templates tab on the real controller and catalogs: the installed templates with
// mosaics of their effects' thumbnails, and a tap on a clip-synced template that appends its layers'
// effects to the selected clip as one undo step.
TestCase {
    id: testCase
    name: "EffectTemplateBrowserReal"
    when: windowShown
    visible: true
    width: 900
    height: 640

    PixelProbe { id: probe }

    Component {
        id: panelComponent
        AssetsPanel { width: 420; height: testCase.height }
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        verify(RealMode.installEffects([
            { id: "flash_red", name: "Red flash", category: "impact", colour: "#ff0000", thumbnail: "#ff0000" },
            { id: "flash_blue", name: "Blue flash", category: "impact", colour: "#0000ff", thumbnail: "#0000ff" },
            { id: "shake", name: "Shake", category: "impact", compositor: true },
        ]))
        verify(RealMode.installEffectTemplates([
            { id: "double_flash", name: "Double flash", category: "hype", sync: "clip", order: 0,
              layers: ["flash_red", "flash_blue", "shake"] },
            { id: "slow_burn", name: "Slow burn", category: "cinematic", sync: "clip", order: 1, layers: ["flash_red"] },
            { id: "pop_out", name: "Pop out", category: "hype", sync: "clip", order: 2, layers: ["shake"],
              requiresSegmentation: true },
        ]))
    }

    function test_1_templatesTab() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        compare(findChild(panel, "body_templates"), null)
        panel.showTab("templates")
        const browser = part(panel, "body_templates")
        verify(browser.visible)
        compare(browser.categories, [{ id: "hype", label: "Hype" }, { id: "cinematic", label: "Cinematic" }])
        compare(browser.activeCategory, "hype")
        const flash = part(browser, "templateCard_double_flash")
        compare(flash.effectThumbs.length, 2)
        compare(part(flash, "countText").text, "2")
        const pop = part(browser, "templateCard_pop_out")
        verify(part(pop, "cutoutBadge").visible)
        compare(part(pop, "countText").text, "?")
        verify(part(pop, "fallbackTitle").visible)
        const left = part(findChild(flash, "mosaicCell_0"), "cellImage")
        const right = part(findChild(flash, "mosaicCell_1"), "cellImage")
        tryCompare(left, "status", Image.Ready, 5000)
        tryCompare(right, "status", Image.Ready, 5000)
        waitForRendering(panel)
        const image = grabImage(testCase)
        const tile = part(flash, "templateTile")
        let point = tile.mapToItem(testCase, 28, 70)
        compare(probe.mismatch(image, point.x, point.y, "#ff0000"), "")
        point = tile.mapToItem(testCase, 84, 70)
        compare(probe.mismatch(image, point.x, point.y, "#0000ff"), "")
        image.save(TestEnvironment.artifactPath("effect-template-browser-real.png"))
    }

    function test_2_tapAppliesTheTemplate() {
        EditorState.addShapeClip("rectangle", 0)
        EditorState.selectClip(0, 0)
        const panel = createTemporaryObject(panelComponent, testCase)
        panel.showTab("templates")
        const browser = part(panel, "body_templates")
        compare(part(browser, "browserTip").text, "Click a template to apply music-synced effects to the selection")
        // New cards may stand stacked at the grid's origin until the grid has placed them.
        tryVerify(() => part(browser, "templateCard_pop_out").x > 0, 5000)
        const undoBefore = RealMode.undoCount()
        mouseClick(part(part(browser, "templateCard_double_flash"), "templateTile"), 56, 90)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Apply effect template")
        compare(EditorState.tracks[0].clips[0].effects.map(effect => effect.catalogId), ["flash_red", "flash_blue", "shake"])
        EditorState.undo()
        compare(EditorState.tracks[0].clips[0].effects.length, 0)
    }
}
