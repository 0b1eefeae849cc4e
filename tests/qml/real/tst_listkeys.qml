import QtQuick
import QtTest
import Ornik
import OrnikTest

// The lists of the properties panel in the main window on the real controller, opened with a click and
// left with the keys as a user does.
TestCase {
    id: testCase
    name: "ListKeysReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1280
        window.height = 800
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 1280 && window.contentItem.height === 800)
        EditorState.addTextClip("Title", 0)
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    // The title selected by a click, its text tab open and `name` scrolled to the page's top.
    function textTabControl(name) {
        const item = part(part(window, "timelinePanel"), "trackRows").itemAt(0).clipItemOf(0)
        verify(item)
        mouseClick(item, Math.min(20, item.width / 2), item.height / 2)
        verify(EditorState.selectionContains(0, 0))
        const properties = part(window, "propertiesPanel")
        waitForRendering(window.contentItem)
        if (properties.currentTabId !== "text") {
            mouseClick(part(properties, "tab_text"))
            tryCompare(properties, "currentTabId", "text")
        }
        const control = part(properties, name)
        const scroller = part(properties, "tabScroller")
        for (let i = 0; i < 3; ++i) {
            waitForRendering(window.contentItem)
            const p = control.mapToItem(scroller.contentItem, 0, 0)
            scroller.contentY = Math.max(0, Math.min(p.y - 40, scroller.contentHeight - scroller.height))
        }
        waitForRendering(window.contentItem)
        return control
    }

    function test_theFontListGoesWithTheFocus_data() {
        return [
            { tag: "Tab", key: Qt.Key_Tab },
            { tag: "Shift+Tab", key: Qt.Key_Backtab },
        ]
    }

    // Tab or Shift+Tab from the open font list takes the list away with the focus; the family stays, and
    // the keys then belong to the control that has the focus.
    function test_theFontListGoesWithTheFocus(data) {
        const picker = textTabControl("fontPicker")
        const popup = part(picker, "popup")
        const family = picker.family
        verify(family !== "")
        mouseClick(picker)
        tryCompare(popup, "opened", true)
        verify(picker.activeFocus)
        keyClick(data.key)
        verify(!picker.activeFocus, data.tag + " left the picker")
        tryCompare(popup, "visible", false)
        compare(picker.family, family)
        compare(EditorState.selectedClipData.textStyle.fontFamily, family)

        // Opened again, it still closes with Escape and steps with the arrows.
        mouseClick(picker)
        tryCompare(popup, "opened", true)
        keyClick(Qt.Key_Down)
        verify(picker.family !== family, "Down picks the next family")
        compare(EditorState.selectedClipData.textStyle.fontFamily, picker.family)
        verify(popup.visible)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("font-picker-closed-by-keys.png"))
    }
}
