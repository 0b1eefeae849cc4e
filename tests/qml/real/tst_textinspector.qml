import QtQuick
import QtTest
import Ornik
import OrnikTest

// The text tab of the properties panel on the real controller and the "textstyle" image provider: typing
// in the content editor and leaving it is one undo step, a style pack replaces the style and keeps the
// text, and every card picture arrives.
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
}
