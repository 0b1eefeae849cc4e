import QtQuick
import QtTest
import Ornik
import OrnikTest

// Space in the main window on the real controller, as a user reaches it: after a click on a toolbar
// button, a toggle or a list, and after a dialog closed, Space plays and pauses; a control reached with
// Tab still takes Space itself, and a held Space acts once. The header's Export tip leaves with the
// click that opens the dialog.
TestCase {
    id: testCase
    name: "SpacePlayReal"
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
        waitForRendering(window.contentItem)
        EditorState.addTextClip("Title", 0)
        EditorState.addTextClip("Title", 5)
    }

    function cleanupTestCase() {
        if (EditorState.playback.playing)
            EditorState.togglePlayback()
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(name) {
        const item = findChild(window, name)
        verify(item, name)
        return item
    }

    // Space starts playback and Space again stops it; nothing else of `control` changes meanwhile.
    function verifySpacePlays(what, control, property) {
        verify(!EditorState.playback.playing, what + ": playing before Space")
        const before = control && property ? control[property] : undefined
        keyClick(Qt.Key_Space)
        tryVerify(() => EditorState.playback.playing, 2000, what + ": Space did not start playback")
        keyClick(Qt.Key_Space)
        tryVerify(() => !EditorState.playback.playing, 2000, what + ": Space did not pause")
        if (property)
            compare(control[property], before, what + ": Space pressed the control too")
    }

    function clickCentre(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }

    function test_afterAClick_data() {
        return [
            { tag: "timeline toolbar button", name: "selectToolButton", property: "" },
            { tag: "preview toggle button", name: "guidesButton", property: "active" },
            { tag: "timeline snapping button", name: "magnetButton", property: "active" },
            { tag: "preview Fit/Fill toggle", name: "fitFillToggle", property: "checked" },
        ]
    }

    function test_afterAClick(data) {
        const control = part(data.name)
        clickCentre(control)
        verify(control.activeFocus, "the click focused the control")
        verifySpacePlays(data.tag, control, data.property)
    }

    function test_afterAListChoice() {
        const combo = part("qualityCombo")
        clickCentre(combo)
        tryCompare(combo.popup, "opened", true)
        const row = combo.popup.contentItem.itemAtIndex(1)
        verify(row)
        clickCentre(row)
        tryCompare(combo.popup, "visible", false)
        const quality = EditorState.playback.previewQuality
        verifySpacePlays("quality list", combo, "currentIndex")
        verify(!combo.popup.visible, "Space opened the list")
        compare(EditorState.playback.previewQuality, quality)
    }

    function test_afterADialogClosed() {
        const header = part("editorHeader")
        const exportButton = findChild(header, "exportButton")
        const tip = findChild(exportButton, "exportToolTip")
        // Clicked before the tip's delay is out: the tip must not open over the dialog afterwards.
        mouseMove(exportButton, exportButton.width / 2, exportButton.height / 2)
        clickCentre(exportButton)
        const dialog = findChild(header, "exportDialog")
        tryCompare(dialog, "opened", true)
        wait(Theme.tooltipDelay + 200)
        verify(!tip.visible, "the Export tip stays over the dialog")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("export-dialog-without-tip.png"))
        clickCentre(findChild(dialog, "rejectButton"))
        tryCompare(dialog, "visible", false)
        verifySpacePlays("export dialog closed")
    }

    // A key held down sends auto-repeated presses: Space and G act once per press, as a tap does, while
    // a held nudge goes on moving the clip.
    function test_aHeldKey() {
        window.contentItem.forceActiveFocus()
        if (window.activeFocusItem !== window.contentItem)
            window.activeFocusItem.focus = false
        verify(TestEnvironment.holdKey(window.contentItem, Qt.Key_Space, Qt.NoModifier, 11))
        tryVerify(() => EditorState.playback.playing, 2000, "a held Space plays")
        wait(200)
        verify(EditorState.playback.playing, "the repeats paused again")
        verify(TestEnvironment.holdKey(window.contentItem, Qt.Key_Space, Qt.NoModifier, 11))
        tryVerify(() => !EditorState.playback.playing, 2000, "a second held Space pauses")

        const guides = EditorState.guidesEnabled
        verify(TestEnvironment.holdKey(window.contentItem, Qt.Key_G, Qt.NoModifier, 9))
        compare(EditorState.guidesEnabled, !guides)
        EditorState.guidesEnabled = guides

        EditorState.selectClip(0, 0)
        const start = EditorState.selectedClipData.start
        verify(TestEnvironment.holdKey(window.contentItem, Qt.Key_Right, Qt.AltModifier, 4))
        fuzzyCompare(EditorState.selectedClipData.start, start + 0.5, 1e-6)
        EditorState.nudgeSelection(-0.5)
    }

    function test_aControlReachedWithTabKeepsSpace() {
        const guides = part("guidesButton")
        const wasActive = guides.active
        guides.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(guides, "active", !wasActive)
        verify(!EditorState.playback.playing, "Space played instead of pressing the button")
        keyClick(Qt.Key_Space)
        tryCompare(guides, "active", wasActive)
    }
}
