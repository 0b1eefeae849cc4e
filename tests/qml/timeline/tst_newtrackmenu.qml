import QtQuick
import QtTest
import Ornik
import OrnikTest

// The new-track menu under the timeline's add-track button, with the action chords bound as window
// shortcuts beside it.
TestCase {
    id: testCase
    name: "NewTrackMenu"
    when: windowShown
    visible: true
    width: 800
    height: 400

    readonly property int desktopDark: 2
    readonly property var rows: ["video", "audio", "text", "subtitle", "shape"]

    ShortcutFixture { id: shortcuts }

    TimelinePanel {
        id: panel
        width: 700
        height: 300
    }

    readonly property Item button: findChild(panel, "addTrackButton")
    readonly property var menu: findChild(panel, "addTrackMenu")

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._calls = []
        shortcuts.reset()
        if (menu.opened)
            menu.close()
        tryCompare(menu, "visible", false)
        mouseMove(testCase, 790, 390)
    }

    function row(type) {
        return findChild(menu.contentItem, "trackTypeRow_" + type)
    }

    function addedTypes() {
        return EditorState._callsNamed("addTrack").map(call => call.args[0])
    }

    function openByClick() {
        mouseClick(button)
        tryCompare(menu, "opened", true)
    }

    function test_opensUnderTheButton() {
        openByClick()
        compare(menu.parent, button)
        compare(Qt.point(menu.x, menu.y), Qt.point(0, 32))
        compare(menu.width, 180)
        compare(menu.padding, 6)
        verify(menu.modal)
        verify(!menu.dim)
        compare(findChild(menu.contentItem, "menuTitle").text, "New track")
        compare(findChild(menu.contentItem, "menuTitle").font.pixelSize, 11)
        const expected = [["Video", "film"], ["Audio", "music"], ["Text", "type"], ["Subtitle", "message-square"],
                          ["Shape", "shapes"]]
        compare(menu.trackTypes.map(entry => [entry.label, entry.icon]), expected)
        compare(menu.trackTypes.map(entry => entry.type), rows)
        let previousBottom = -1
        for (const type of rows) {
            const item = row(type)
            compare(Qt.size(item.width, item.height), Qt.size(168, 32))
            verify(item.y > previousBottom)
            previousBottom = item.y + item.height
        }
        compare(menu.highlightIndex, 0)
        verify(menu.contentItem.activeFocus)
        tryVerify(() => Qt.colorEqual(row("video").color, Theme.popoverHover))
        verify(Qt.colorEqual(row("audio").color, "transparent"))
        wait(Theme.durationFast + 50)
        grabImage(testCase).save(TestEnvironment.artifactPath("new-track-menu.png"))
    }

    function test_returnAtOnceAddsVideo() {
        openByClick()
        keyClick(Qt.Key_Return)
        compare(addedTypes(), ["video"])
        tryCompare(menu, "visible", false)
        compare(shortcuts.totalActivations, 0)
    }

    function test_enterAddsTheHighlightedType() {
        openByClick()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        compare(addedTypes(), ["audio"])
        tryCompare(menu, "visible", false)
    }

    function test_arrowsWrapAround() {
        openByClick()
        keyClick(Qt.Key_Up)
        compare(menu.highlightIndex, 4)
        keyClick(Qt.Key_Down)
        compare(menu.highlightIndex, 0)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(menu.highlightIndex, 2)
        compare(addedTypes(), [])
        verify(menu.opened)
    }

    function test_pointerThenKeys() {
        openByClick()
        mouseMove(row("audio"), 40, 16)
        compare(menu.highlightIndex, 1)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(menu.highlightIndex, 3)
        tryVerify(() => Qt.colorEqual(row("audio").color, Theme.popoverHover), 1000, "the row under the pointer")
        tryVerify(() => Qt.colorEqual(row("subtitle").color, Theme.popoverHover), 1000, "the highlighted row")
        verify(Qt.colorEqual(row("text").color, "transparent"))
        keyClick(Qt.Key_Return)
        compare(addedTypes(), ["subtitle"])
    }

    function test_clickAddsTheClickedRow() {
        openByClick()
        keyClick(Qt.Key_Up)
        mouseClick(row("text"))
        compare(addedTypes(), ["text"])
        tryCompare(menu, "visible", false)
    }

    function test_escapeClosesWithoutAddingAndReopeningStartsAtVideo() {
        openByClick()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        compare(addedTypes(), [])
        compare(shortcuts.totalActivations, 0)
        openByClick()
        compare(menu.highlightIndex, 0)
    }

    function test_titleAndRuleDoNothing() {
        openByClick()
        mouseClick(findChild(menu.contentItem, "menuTitle"))
        mouseClick(findChild(menu.contentItem, "menuRule"))
        wait(50)
        verify(menu.opened)
        compare(addedTypes(), [])
    }

    function test_pressOutsideCloses() {
        openByClick()
        mouseClick(testCase, 780, 380)
        tryCompare(menu, "visible", false)
        compare(addedTypes(), [])
    }

    function test_addHighlightedOutsideTheListDoesNothing() {
        openByClick()
        menu.highlightIndex = 7
        menu.addHighlighted()
        menu.highlightIndex = -1
        menu.addHighlighted()
        verify(menu.opened)
        compare(addedTypes(), [])
    }

    function test_eachChoiceAddsOneTrack() {
        for (const type of rows) {
            openByClick()
            mouseClick(row(type))
            tryCompare(menu, "visible", false)
        }
        compare(addedTypes(), rows)
    }
}
