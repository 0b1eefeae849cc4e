import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's shortcuts page in the main window on the real controller: the controller's 20 actions
// in its order, and a chord captured for "Toggle guides" that is stored in the settings and runs the
// action through the window's shortcuts at once, while the old chord no longer does.
TestCase {
    id: testCase
    name: "ShortcutsTabReal"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    Component {
        id: tabComponent
        Rectangle {
            width: 300
            height: 700
            z: 1000
            color: Theme.panelBackground
            property alias tab: hostedTab
            ShortcutsTab { id: hostedTab; anchors.fill: parent }
        }
    }

    property var window: null

    function initTestCase() {
        // The settings outlive a run: the chord starts as the built-in one.
        EditorState.setShortcut("toggleGuides", "G")
        // No layout question over the window: it would take the keys.
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function rowItems(tab) {
        const repeater = part(tab, "shortcutRows")
        const list = []
        for (let i = 0; i < repeater.count; ++i)
            list.push(repeater.itemAt(i))
        return list
    }

    function test_captureRunsTheActionAtOnce() {
        const host = tabComponent.createObject(window.contentItem)
        verify(host)
        const tab = host.tab
        waitForRendering(window.contentItem)
        const ids = ["newProject", "open", "save", "playPause", "delete", "undo", "redo", "copy", "cut", "paste",
                     "duplicate", "split", "merge", "separateAudio", "unlink", "clearSelection", "selectAll",
                     "nudgeLeft", "nudgeRight", "toggleGuides"]
        compare(rowItems(tab).map(row => part(row, "shortcutField").actionId), ids)
        compare(part(rowItems(tab)[6], "shortcutLabel").text, "Redo")
        compare(part(part(rowItems(tab)[6], "shortcutField"), "chordText").text, "Ctrl+Shift+Z")
        const guidesRow = rowItems(tab)[19]
        compare(part(guidesRow, "shortcutLabel").text, "Toggle guides")
        compare(part(part(guidesRow, "shortcutField"), "chordText").text, "G")

        // The built-in chord works before the change.
        const guidesAtStart = EditorState.guidesEnabled
        keyClick(Qt.Key_G)
        compare(EditorState.guidesEnabled, !guidesAtStart)

        mouseClick(part(guidesRow, "shortcutField"))
        keyClick(Qt.Key_G, Qt.ControlModifier)
        compare(EditorState.actions[19].shortcut, "Ctrl+G")
        compare(TestEnvironment.settingValue("shortcuts/toggleGuides"), "Ctrl+G")
        tryVerify(() => rowItems(tab)[19] && rowItems(tab)[19].y > rowItems(tab)[18].y, 5000)
        compare(part(part(rowItems(tab)[19], "shortcutField"), "chordText").text, "Ctrl+G")
        // Capturing ran nothing.
        compare(EditorState.guidesEnabled, !guidesAtStart)

        // Focus back on the window: the new chord runs the action, the old one does not.
        window.contentItem.forceActiveFocus()
        keyClick(Qt.Key_G, Qt.ControlModifier)
        compare(EditorState.guidesEnabled, guidesAtStart)
        keyClick(Qt.Key_G)
        compare(EditorState.guidesEnabled, guidesAtStart)

        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("shortcuts-tab-real.png"))
        host.destroy()
    }
}
