import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "ThemedToolTip"
    when: windowShown
    // TestCase is invisible by default; its pictures are grabbed from the window.
    visible: true
    width: 800
    height: 400

    readonly property int desktopDark: 2
    readonly property string sentence: "Splits every selected clip at the playhead and keeps both halves on their tracks, "
                                       + "linked partners included."

    PixelProbe { id: probe }

    // An owner as the controls declare one: the tooltip binds to the owner's condition.
    Component {
        id: ownerComponent
        Rectangle {
            property alias tip: tip
            property bool wanted: false
            property string hint: "Split"
            x: 300
            y: 200
            width: 80
            height: 30
            color: Theme.panelAccent
            ThemedToolTip {
                id: tip
                text: parent.hint
                visible: parent.wanted
            }
        }
    }

    Component {
        id: referenceComponent
        Text {
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function owner(properties) {
        return createTemporaryObject(ownerComponent, testCase, properties || {})
    }

    function shownAtOnce(properties) {
        const item = owner(properties)
        item.tip.delay = 0
        item.wanted = true
        tryCompare(item.tip, "opened", true)
        return item
    }

    function naturalWidth(text) {
        return createTemporaryObject(referenceComponent, testCase, { text: text }).implicitWidth
    }

    function test_size() {
        const word = shownAtOnce({ hint: "Split" })
        compare(word.tip.width, naturalWidth("Split") + 16)
        compare(word.tip.contentItem.children[0].lineCount, 1)

        const longer = shownAtOnce({ hint: sentence })
        verify(naturalWidth(sentence) > 260)
        compare(longer.tip.width, 260 + 16)
        const lines = longer.tip.contentItem.children[0].lineCount
        verify(lines >= 2, lines + " lines")
        compare(longer.tip.height, longer.tip.contentItem.children[0].implicitHeight + 16)
        verify(longer.tip.height > word.tip.height * 1.8, longer.tip.height + " vs " + word.tip.height)

        const whole = "Extraordinarily".repeat(4)
        const wide = shownAtOnce({ hint: "a " + whole + " b" })
        verify(naturalWidth(whole) > 260)
        compare(wide.tip.width, naturalWidth(whole) + 16)
        compare(wide.tip.contentItem.children[0].lineCount, 3)
    }

    function test_chrome() {
        const item = shownAtOnce()
        const frame = item.tip.background
        const label = item.tip.contentItem.children[0]
        compare(item.tip.padding, 8)
        verify(Qt.colorEqual(frame.color, Theme.panelBackground))
        verify(Qt.colorEqual(frame.border.color, Theme.panelBorder))
        compare(frame.border.width, 1)
        compare(frame.radius, 5.6)
        verify(Qt.colorEqual(label.color, Theme.panelForeground))
        compare(label.font.family, Theme.fontFamily)
        compare(label.font.pixelSize, 11)
    }

    function test_markupIsShownAsText() {
        const item = shownAtOnce({ hint: "<b>a</b>" })
        const label = item.tip.contentItem.children[0]
        compare(label.text, "<b>a</b>")
        compare(label.implicitWidth, naturalWidth("<b>a</b>"))
        verify(label.implicitWidth > 3 * naturalWidth("a"))
    }

    function test_opensAfterTheDelayOnly() {
        const item = owner()
        const start = Date.now()
        item.wanted = true
        wait(250)
        verify(!item.tip.visible, "shown before the delay")
        tryCompare(item.tip, "opened", true, 1000)
        verify(Date.now() - start >= 400, "shown after " + (Date.now() - start) + " ms")
    }

    function test_conditionDroppedWithinTheDelayShowsNothing() {
        const item = owner()
        item.wanted = true
        wait(200)
        item.wanted = false
        wait(400)
        verify(!item.tip.visible)
        verify(!item.tip.opened)
    }

    function test_noDelayStillFades() {
        const item = owner()
        item.tip.delay = 0
        item.wanted = true
        verify(item.tip.visible, "not shown at once")
        verify(item.tip.opacity < 1, "opacity " + item.tip.opacity)
        tryCompare(item.tip, "opened", true)
        compare(item.tip.opacity, 1)
        item.wanted = false
        verify(item.tip.opacity > 0)
        tryCompare(item.tip, "visible", false)
    }

    function test_paletteSwitchRecoloursAShowingTip() {
        const item = shownAtOnce()
        const tip = item.tip
        waitForRendering(item)
        const inside = tip.contentItem.mapToItem(testCase, -4, 4)
        verify(probe.matches(grabImage(testCase), inside.x, inside.y, "#1a1a1a"))
        Theme.toggleDarkMode()
        verify(Qt.colorEqual(tip.background.color, "#f9fafb"))
        verify(Qt.colorEqual(tip.background.border.color, "#dedede"))
        verify(Qt.colorEqual(tip.contentItem.children[0].color, "#212121"))
        waitForRendering(item)
        const grab = grabImage(testCase)
        verify(probe.matches(grab, inside.x, inside.y, "#f9fafb"), probe.mismatch(grab, inside.x, inside.y, "#f9fafb"))
        verify(tip.opened)
    }

    function test_zz_hidesAfterSixSecondsUntilWantedAgain() {
        const item = owner()
        // The time-out runs from the moment the tip shows (before its fade-in ends); polling for that on a
        // loaded machine would see it late.
        let shownAt = 0
        const tip = item.tip
        const noteShown = () => { if (tip.visible && !shownAt) shownAt = Date.now() }
        tip.visibleChanged.connect(noteShown)
        item.wanted = true
        tryCompare(item.tip, "opened", true, 1000)
        tryCompare(item.tip, "visible", false, 10000)
        const shownFor = Date.now() - shownAt
        // Frame timing and the fade shift the observed end by a frame or two either way.
        verify(shownFor >= 5500 && shownFor < 9000, "shown for " + shownFor + " ms")
        wait(600)
        verify(!item.tip.visible, "came back while the condition held")
        item.wanted = false
        item.wanted = true
        tryCompare(item.tip, "opened", true, 1000)
        // The tip closes as its owner goes after the test.
        tip.visibleChanged.disconnect(noteShown)
    }
    Component {
        id: menuComponent
        ThemedContextMenu {
            ThemedMenuItem { text: "Video track" }
        }
    }

    // One tip at a time; a tip whose owner hides closes; a menu that opens closes the tip shown, which
    // stays closed while the owner's condition holds.
    function test_tipsThatStay() {
        const first = owner({ wanted: true })
        tryCompare(first.tip, "opened", true)
        const second = owner({ x: 40, wanted: true })
        tryCompare(second.tip, "opened", true)
        tryCompare(first.tip, "visible", false)
        compare(ToolTips.current, second.tip)

        second.visible = false
        tryCompare(second.tip, "visible", false)
        compare(ToolTips.current, null)

        first.wanted = false
        first.wanted = true
        tryCompare(first.tip, "opened", true)
        const menu = createTemporaryObject(menuComponent, testCase)
        menu.popup(first, 0, first.height)
        tryCompare(menu, "opened", true)
        tryCompare(first.tip, "visible", false)
        wait(Theme.tooltipDelay + 100)
        compare(first.tip.visible, false)
        menu.close()
    }
}
