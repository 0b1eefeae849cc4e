import QtQuick
import QtTest
import Ornik
import OrnikTest

// Keys in the dialogs a user opens from the window, on the real controller: Tab walks the dialog's own
// controls and never the window behind it, Escape closes it, and the export dialog's folded section
// opens from the keyboard.
TestCase {
    id: testCase
    name: "DialogKeysReal"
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
        window.width = 1600
        window.height = 1000
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.height === 1000)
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

    function inside(item, popupItem) {
        for (let p = item; p; p = p.parent) {
            if (p === popupItem)
                return true
        }
        return false
    }

    // Tab from the dialog's focus, `count` times: the object names reached, each checked to lie inside.
    function tabThrough(dialog, count) {
        const popupItem = dialog.background.parent
        const reached = []
        for (let i = 0; i < count; ++i) {
            keyClick(Qt.Key_Tab)
            const item = window.activeFocusItem
            reached.push(item ? (item.objectName || String(item)) : "none")
            verify(item && inside(item, popupItem), "Tab left the dialog: " + reached.join(", "))
        }
        return reached
    }

    function test_1_tabStaysInsideAndEscapeCloses_data() {
        return [
            { tag: "project properties", name: "projectPropertiesDialog", open: d => d.openDialog() },
            { tag: "add-on manager", name: "addonManagerDialog", open: d => d.open() },
            { tag: "layout chooser", name: "layoutChooserDialog", open: d => d.openFromSettings() },
            { tag: "unsaved changes", name: "unsavedDialog", open: d => d.openDialog() },
        ]
    }

    function test_1_tabStaysInsideAndEscapeCloses(data) {
        const dialog = part(window, data.name)
        data.open(dialog)
        tryCompare(dialog, "opened", true)
        tabThrough(dialog, 24)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
    }

    // Opened from the header's Export button: Tab reaches the "Advanced" row, Space unfolds it (and
    // does not play), Tab then reaches every control inside, Return exports.
    function test_2_exportDialogByKeys() {
        const header = part(window, "editorHeader")
        mouseClick(part(header, "exportButton"))
        const dialog = part(header, "exportDialog")
        tryCompare(dialog, "opened", true)
        verify(!dialog.advancedOpen)
        const advanced = part(dialog.contentItem, "advancedToggle")
        const reached = tabThrough(dialog, 8)
        verify(reached.indexOf("advancedToggle") > reached.indexOf("scaleChip_480p"), "Tab order " + reached)
        for (let i = 0; i < 8 && !advanced.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(part(advanced, "focusRing").visible)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("export-advanced-focus.png"))
        keyClick(Qt.Key_Space)
        verify(dialog.advancedOpen, "Space unfolds the section")
        verify(!EditorState.playback.playing, "Space played")
        const inner = tabThrough(dialog, 8)
        compare(inner.slice(0, 7), ["videoCodecCombo", "crfToggle", "bitrateToggle", "crfSlider", "presetCombo",
                                    "audioCodecCombo", "audioBitrateField"])
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        verify(part(dialog.contentItem, "presetCombo").activeFocus, "Shift+Tab walks back")

        FileDialogs._calls = []
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        tryVerify(() => FileDialogs._calls.some(call => call.name === "saveFile"), 5000, "Return exports")
    }
}
