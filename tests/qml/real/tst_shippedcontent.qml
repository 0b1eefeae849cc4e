import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library panel on the real controller with the content that comes with the program (read from
// the folders beside the executable): the transitions, effects, sounds, templates and stickers tabs
// and the emoji picker each list the shipped packages.
TestCase {
    id: testCase
    name: "ShippedContentReal"
    when: windowShown
    visible: true
    width: 420
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    AssetsPanel {
        id: panel
        width: testCase.width
        height: testCase.height
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function shot(tabId, fileName) {
        panel.showTab(tabId)
        const tab = part(panel, "body_" + tabId)
        verify(tab.visible)
        wait(300)
        waitForRendering(tab)
        grabImage(testCase).save(TestEnvironment.artifactPath(fileName))
        return tab
    }

    function test_1_catalogs() {
        compare(EditorState.transitionKinds().length, 16)
        compare(EditorState.effectCatalog().length, 22)
        compare(EditorState.effectTemplateCatalog().length, 6)
        compare(EditorState.builtinStickers().length, 30)
        compare(EditorState.emojiFontFamily(), "Noto Color Emoji")
    }

    function test_2_tabs() {
        shot("transitions", "shipped-transitions-tab.png")
        shot("effects", "shipped-effects-tab.png")
        shot("sounds", "shipped-sounds-tab.png")
        shot("templates", "shipped-templates-tab.png")
        const stickers = shot("stickers", "shipped-stickers-tab.png")
        verify(!part(stickers, "noPacksState").visible)
        compare(stickers.allStickers.length, 30)
    }

    function test_3_emojiPicker() {
        panel.showTab("stickers")
        const button = part(panel, "emojiPickerButton")
        const picker = part(panel, "emojiPicker")
        mouseClick(button)
        tryCompare(picker, "opened", true, 5000)
        verify(picker.available)
        compare(picker.groups.length, 9)
        const grid = part(picker.contentItem, "emojiGrid")
        tryVerify(() => findChild(grid, "emojiCell_0") !== null, 5000)
        wait(300)
        waitForRendering(grid)
        grabImage(testCase).save(TestEnvironment.artifactPath("shipped-emoji-picker.png"))
    }
}
