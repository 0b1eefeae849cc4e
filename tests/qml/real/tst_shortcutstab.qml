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

    function shortcutField(actionId) {
        const repeater = part(part(window, "assetsPanel"), "shortcutRows")
        for (let i = 0; i < repeater.count; ++i) {
            const row = repeater.itemAt(i)
            if (row && row.modelData.id === actionId)
                return part(row, "shortcutField")
        }
        return null
    }

    function clipCount() {
        return EditorState.tracks.reduce((sum, track) => sum + track.clips.length, 0)
    }

    // Bound in the library's own tab, the new key works with the next press, before any click
    // elsewhere: the field that took the chord leaves the keys to the window. Space plays as well.
    function test_theNewKeyWorksWithTheNextPress() {
        EditorState.setShortcut("split", "S")
        EditorState.newProject()
        EditorState.markProjectLayoutChosen()
        EditorState.addTextClip("Title", 0)
        const clips = clipCount()
        EditorState.selectClip(0, 0)
        EditorState.playheadSeconds = 1
        part(window, "assetsPanel").showTab("shortcuts")
        waitForRendering(window.contentItem)
        const scroller = part(part(window, "assetsPanel"), "shortcutScroller")
        const top = shortcutField("split").mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(top - 40, scroller.contentHeight - scroller.height))
        waitForRendering(window.contentItem)
        mouseClick(shortcutField("split"))
        verify(shortcutField("split").capturing)
        keyClick(Qt.Key_H)
        compare(EditorState.shortcutFor("split"), "H")
        compare(clipCount(), clips, "capturing split nothing")

        keyClick(Qt.Key_S)
        compare(clipCount(), clips, "the old key no longer splits")
        keyClick(Qt.Key_H)
        compare(clipCount(), clips + 1, "the new key splits at once")
        keyClick(Qt.Key_Space)
        tryVerify(() => EditorState.playback.playing, 2000, "Space plays after the capture")
        keyClick(Qt.Key_Space)
        tryVerify(() => !EditorState.playback.playing, 2000)

        // A capture given up with Escape leaves the keys to the window as well.
        mouseClick(shortcutField("split"))
        verify(shortcutField("split").capturing)
        keyClick(Qt.Key_Escape)
        verify(!shortcutField("split").capturing)
        compare(EditorState.shortcutFor("split"), "H")
        EditorState.playheadSeconds = 0.5
        keyClick(Qt.Key_H)
        compare(clipCount(), clips + 2, "the key splits after a cancelled capture")
        keyClick(Qt.Key_Space)
        tryVerify(() => EditorState.playback.playing, 2000, "Space plays after a cancelled capture")
        keyClick(Qt.Key_Space)
        tryVerify(() => !EditorState.playback.playing, 2000)

        EditorState.setShortcut("split", "S")
        EditorState.discardUnsavedChanges()
    }
}
