import QtQuick
import QtTest
import Ornik
import OrnikTest

// The toast host over a click counter: card layout, styles, text, tooltip, timing and pass-through.
TestCase {
    id: testCase
    name: "ToastHost"
    when: windowShown
    visible: true
    width: 1280
    height: 600

    readonly property int desktopDark: 2
    readonly property string x120: "x".repeat(120)

    PixelProbe { id: probe }

    Item {
        id: stage
        width: testCase.width
        height: testCase.height

        // What lies beneath the host in the window.
        MouseArea {
            id: beneath
            property int clicks: 0
            anchors.fill: parent
            onClicked: ++clicks
        }

        ToastHost { id: host }
    }

    TextMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        Toasts.clear()
        stage.width = testCase.width
        beneath.clicks = 0
        mouseMove(testCase, 1, 1)
    }

    function card(toastId) {
        return findChild(host, "toast" + toastId)
    }

    function cardPart(toastId, name) {
        return findChild(card(toastId), name)
    }

    // Waits until the cards have faded in and stopped moving; on a busy machine the transitions may
    // run well past their nominal duration.
    function settle() {
        waitForRendering(host)
        wait(Theme.durationBase + 60)
        const column = findChild(host, "toastColumn")
        const cards = () => Array.from(column.children)
        const state = () => cards().map(c => [c.opacity, c.y])
        let before = JSON.stringify(state())
        tryVerify(() => {
            wait(50)
            const now = JSON.stringify(state())
            const still = now === before && cards().every(c => c.opacity === 1 || !c.visible)
            before = now
            return still
        }, 5000, "the cards settle")
    }

    function test_columnWidthFollowsTheHost_data() {
        return [
            { tag: "1280", host: 1280, width: 460 },
            { tag: "508", host: 508, width: 460 },
            { tag: "400", host: 400, width: 352 },
        ]
    }

    function test_columnWidthFollowsTheHost(row) {
        stage.width = row.host
        const id = Toasts.info("Project saved")
        const column = findChild(host, "toastColumn")
        compare(column.width, row.width)
        compare(card(id).width, row.width)
        compare(column.x, (row.host - row.width) / 2)
    }

    function test_cardsStackFromTheBottomOldestOnTop() {
        const a = Toasts.info("first")
        const b = Toasts.success("second")
        const c = Toasts.error("third")
        settle()
        const cards = [card(a), card(b), card(c)]
        for (const item of cards)
            compare(item.height, 52)   // one line: the dismiss button is the tallest child
        const bottoms = cards.map(item => item.mapToItem(host, 0, item.height).y)
        compare(bottoms[2], host.height - 24)
        compare(bottoms[1], bottoms[2] - 52 - 8)
        compare(bottoms[0], bottoms[1] - 52 - 8)
        Toasts.dismiss(b)
        settle()
        compare(card(a).mapToItem(host, 0, 52).y, host.height - 24 - 52 - 8)
    }

    function test_severityStyles_data() {
        return [
            { tag: "error", severity: "error", accent: Theme.destructive, glyph: "circle-x" },
            { tag: "warning", severity: "warning", accent: Theme.warning, glyph: "triangle-alert" },
            { tag: "success", severity: "success", accent: Theme.constructive, glyph: "circle-check" },
            { tag: "info", severity: "info", accent: Theme.primary, glyph: "info" },
            { tag: "other", severity: "notice", accent: Theme.primary, glyph: "info" },
        ]
    }

    function test_severityStyles(row) {
        const id = Toasts.post(row.severity, "Styled")
        settle()
        const bar = cardPart(id, "accentBar")
        const glyph = cardPart(id, "toastGlyph")
        compare(bar.width, 3)
        compare(bar.height, card(id).height)
        verify(Qt.colorEqual(bar.color, row.accent))
        compare(glyph.glyph, row.glyph)
        verify(Qt.colorEqual(glyph.iconColor, row.accent))
        compare(glyph.iconSize, 16)
        verify(Qt.colorEqual(card(id).color, Theme.panelBackground))
        const grab = grabImage(testCase)
        const barPoint = bar.mapToItem(testCase, 1, bar.height / 2)
        verify(probe.matches(grab, barPoint.x, barPoint.y, row.accent), probe.mismatch(grab, barPoint.x, barPoint.y, row.accent))
    }

    function test_cardText_data() {
        return [
            { tag: "once", message: "Saved", repeats: 1, shown: "Saved" },
            { tag: "three times", message: "Saved", repeats: 3, shown: "Saved  (\u00d73)" },
            { tag: "placeholders in the message", message: "50%1 of %2", repeats: 2, shown: "50%1 of %2  (\u00d72)" },
            { tag: "markup stays text", message: "cannot write <b>x</b>.ornik", repeats: 1, shown: "cannot write <b>x</b>.ornik" },
        ]
    }

    function test_cardText(row) {
        let id = -1
        for (let i = 0; i < row.repeats; ++i)
            id = Toasts.info(row.message)
        const text = cardPart(id, "toastText")
        compare(text.text, row.shown)
        compare(text.textFormat, Text.PlainText)
        compare(text.font.pixelSize, 12)
        verify(Qt.colorEqual(text.color, Theme.panelForeground))
        metrics.text = row.shown
        fuzzyCompare(text.implicitWidth, metrics.advanceWidth, 1)
        compare(text.width, card(id).width - 16 - 8 - 56)
    }

    function test_longTextStopsAtThreeElidedLines() {
        const id = Toasts.warning("Some of the chosen files could not be read and were skipped. ".repeat(12))
        settle()
        const text = cardPart(id, "toastText")
        compare(text.lineCount, 3)
        verify(text.truncated)
        compare(card(id).height, text.height + 24)
        verify(card(id).height > 52)
    }

    function test_tooltipOnlyForMessagesLongerThan120_data() {
        return [
            { tag: "120", message: x120, shows: false },
            { tag: "121", message: x120 + "y", shows: true },
            { tag: "120 with a repeat", message: x120, repeats: 2, shows: false },
            { tag: "121 with a repeat", message: x120 + "y", repeats: 2, shows: true },
        ]
    }

    function test_tooltipOnlyForMessagesLongerThan120(row) {
        let id = -1
        for (let i = 0; i < (row.repeats || 1); ++i)
            id = Toasts.info(row.message)
        settle()
        const tip = cardPart(id, "toastToolTip")
        mouseMove(cardPart(id, "toastText"), 10, 5)
        if (row.shows) {
            tryCompare(tip, "opened", true)
            compare(tip.text, row.message)
        } else {
            wait(Theme.tooltipDelay + 150)
            verify(!tip.opened)
        }
    }

    function test_clicksOnTheCardReachWhatLiesBeneath() {
        const id = Toasts.error("cannot write x.ornik")
        settle()
        mouseClick(cardPart(id, "toastText"))
        mouseClick(cardPart(id, "accentBar"), 1, 10)
        mouseClick(card(id), card(id).width / 2, 2)
        mouseClick(host, 20, 20)
        compare(beneath.clicks, 4)
        compare(Toasts.model.count, 1)
        mouseClick(cardPart(id, "dismissButton"))
        compare(beneath.clicks, 4)
        compare(Toasts.model.count, 0)
    }

    function test_dismissButton() {
        const id = Toasts.error("stays")
        settle()
        const button = cardPart(id, "dismissButton")
        compare(button.glyph, "x")
        compare(button.tooltip, "Dismiss")
        compare(button.iconSize, 14)
        compare(Qt.size(button.width, button.height), Qt.size(28, 28))
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(Toasts.model.count, 0)
    }

    // One timeline for the display times; the queue's four slots hold every case at once.
    function test_displayTimes() {
        const start = Date.now()
        const stays = Toasts.error("stays until dismissed")
        const three = Toasts.error("goes after three seconds", 3000)
        const zero = Toasts.info("zero stays", 0)
        const warn = Toasts.warning("collapsed warning")
        wait(4000)
        verify(!card(three), "the 3 s error outlived its timeout")
        compare(Toasts.warning("collapsed warning"), warn)
        compare(Toasts.model.get(Toasts.model.count - 1).repeats, 2)
        tryVerify(() => !card(warn), 2000, "the collapsed warning did not go at 5 s")
        const gone = Date.now() - start
        verify(gone >= 4900 && gone < 6500, "the warning went after " + gone + " ms")
        wait(600)
        verify(card(stays) && card(zero), "an entry without expiry went")
        Toasts.post("info", "negative stays", -500)
        wait(300)
        compare(Toasts.model.count, 3)
        mouseClick(cardPart(stays, "dismissButton"))
        verify(!card(stays))
        verify(card(zero))
    }
}
