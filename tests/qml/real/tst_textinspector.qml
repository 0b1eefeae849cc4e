import QtQuick
import QtTest
import Ornik
import OrnikTest

// The text tab of the properties panel on the real controller and the "textstyle" image provider: typing
// in the content editor and leaving it is one undo step, a style pack replaces the style and keeps the
// text, every card picture arrives, and the font and paragraph rows write through to the style.
TestCase {
    id: testCase
    name: "TextInspectorReal"
    when: windowShown
    visible: true
    width: 360
    height: 1000

    PropertiesPanel {
        id: panel
        anchors.fill: parent
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function selectedClip() {
        return EditorState.clipAt(EditorState.selectedTrack, EditorState.selectedClip)
    }

    function test_1_textClipContentAndPacks() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.addTextClip("Hello", 0)
        compare(selectedClip().kind, "text")
        compare(selectedClip().textContent, "Hello")
        mouseClick(part(panel, "tab_text"))
        compare(panel.currentTabId, "text")

        const inspector = part(panel, "textInspector")
        verify(inspector.visible)
        compare(inspector.hasTextStyle, true)
        const editor = part(inspector, "textContentField")
        compare(editor.text, "Hello")

        const undoBefore = RealMode.undoCount()
        mouseClick(editor)
        verify(editor.activeFocus)
        editor.selectAll()
        for (const key of [" ", "H", "i", " "])
            keyClick(key)
        compare(editor.text, " Hi ")
        compare(selectedClip().textContent, " Hi ")
        compare(RealMode.undoCount(), undoBefore)
        editor.focus = false
        compare(selectedClip().textContent, "Hi")
        compare(selectedClip().name, "Hi")
        compare(editor.text, "Hi")
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit text")
        EditorState.undo()
        compare(selectedClip().textContent, "Hello")
        compare(editor.text, "Hello")
        EditorState.redo()
        compare(editor.text, "Hi")

        // A pack replaces the whole style and keeps the text.
        const card = part(inspector, "packCard_neon")
        compare(card.selected, false)
        mouseClick(part(card, "packFrame"))
        compare(RealMode.undoText(), "Apply text preset")
        compare(selectedClip().textStyle.packId, "neon")
        const neon = EditorState.textPresets().find(preset => preset.id === "neon")
        compare(selectedClip().textStyle.color, neon.style.color)
        compare(selectedClip().textContent, "Hi")
        compare(card.selected, true)
        // A colour write clears the pack.
        inspector.setTextStyleKey("color", "#FF0000")
        compare(selectedClip().textStyle.color, "#ffff0000")
        compare(card.selected, false)
        EditorState.undo()
        compare(card.selected, true)

        // Every card picture comes from the provider at its own size.
        for (const preset of EditorState.textPresets()) {
            const image = part(part(inspector, "packCard_" + preset.id), "packImage")
            tryCompare(image, "status", Image.Ready, 20000, preset.id)
            compare(image.implicitWidth, image.sourceSize.width)
            compare(image.implicitHeight, image.sourceSize.height)
        }
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("text-inspector-real.png"))
    }

    // Scrolls the tab so that `item` shows near the top of the panel.
    function scrollTo(item) {
        const scroller = part(panel, "tabScroller")
        const top = item.mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(top - 20, scroller.contentHeight - scroller.height))
        waitForRendering(panel)
    }

    // The font and paragraph rows: a write of the size leaves the pack, a write of the alignment keeps
    // it; the picker lists the font database while no font add-on is installed, and its pick is stored.
    function test_2_fontAndParagraphRows() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.addTextClip("Font rows", 0)
        mouseClick(part(panel, "tab_text"))
        const inspector = part(panel, "textInspector")
        EditorState.applyTextPreset(EditorState.selectedTrack, EditorState.selectedClip, "pop")
        const card = part(inspector, "packCard_pop")
        compare(card.selected, true)
        const rows = part(inspector, "fontRows")
        scrollTo(rows)

        const alignRight = part(inspector, "alignToggle_right")
        mouseClick(alignRight)
        compare(selectedClip().textStyle.align, "right")
        compare(selectedClip().textStyle.packId, "pop")
        compare(RealMode.undoText(), "Edit text style")
        verify(alignRight.checked)
        verify(!part(inspector, "alignToggle_center").checked)
        compare(card.selected, true)

        const size = part(inspector, "pixelSizeField")
        compare(size.value, selectedClip().textStyle.pixelSize)
        mouseClick(size)
        size.selectAll()
        for (const ch of "5")
            keyClick(ch)
        size.focus = false
        // The controller keeps 8 at least; the unfocused field shows what it stored.
        compare(selectedClip().textStyle.pixelSize, 8)
        compare(size.text, "8")
        compare(selectedClip().textStyle.packId, "")
        compare(card.selected, false)

        // The weight ladder of a family the catalog does not know, and a pick from the picker.
        compare(EditorState.fontCatalog(), [])
        compare(part(inspector, "fontWeightBox").count, 9)
        verify(part(inspector, "italicToggle").enabled)
        const picker = part(inspector, "fontPicker")
        compare(picker.usingSystemFonts, true)
        compare(picker.family, selectedClip().textStyle.fontFamily)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("font-rows-real.png"))
        const popup = findChild(picker, "popup")
        mouseClick(findChild(picker, "trigger"))
        tryCompare(popup, "opened", true)
        verify(findChild(picker, "installLink").visible)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("font-picker-real.png"))

        const undoBefore = RealMode.undoCount()
        keyClick(Qt.Key_Down)
        const picked = selectedClip().textStyle.fontFamily
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(picker.family, picked)
        verify(Qt.fontFamilies().indexOf(picked) >= 0, picked)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
    }
}
