import QtQuick
import QtTest
import Ornik
import OrnikTest

// The rules the push-style controls share: focus ring, tooltip, Space under a window or application
// shortcut, wheel and pointer.
TestCase {
    id: testCase
    name: "PushControlRules"
    when: windowShown
    visible: true
    width: 480
    height: 320

    Item {
        id: start
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    Component { id: buttonComponent; ThemedButton { x: 40; y: 120; text: "Apply" } }
    Component { id: iconButtonComponent; IconButton { x: 40; y: 120; glyph: "scissors" } }
    Component { id: chipComponent; ThemedChip { x: 40; y: 120; text: "Linear" } }
    Component { id: fixtureComponent; ShortcutFixture {} }
    Component { id: spyComponent; SignalSpy {} }

    Component {
        id: flickableComponent
        Flickable {
            width: 200
            height: 100
            contentHeight: 1000
            property Item control: null
        }
    }

    function init() {
        Theme._userOverride = false
    }

    function test_rules_data() {
        return [
            { tag: "ThemedButton", component: buttonComponent },
            { tag: "IconButton", component: iconButtonComponent },
            { tag: "ThemedChip", component: chipComponent },
        ]
    }

    function ringOf(control) {
        return findChild(control, "focusRing")
    }
    function tipOf(control) {
        for (let i = 0; i < control.data.length; ++i)
            if (String(control.data[i]).startsWith("ThemedToolTip"))
                return control.data[i]
        return null
    }

    function test_rules(row) {
        const control = createTemporaryObject(row.component, testCase, { tooltip: "Hint" })
        const tip = tipOf(control)
        verify(tip)

        // Tab: ring at once, tooltip after its delay.
        start.forceActiveFocus()
        const tabbedAt = Date.now()
        keyClick(Qt.Key_Tab)
        verify(control.activeFocus)
        verify(ringOf(control).visible, "no ring after Tab")
        // A loaded machine can stall the test past the delay; only a tip shown within it is wrong.
        if (Date.now() - tabbedAt < Theme.tooltipDelay)
            verify(!tip.visible, "the tip before its delay")
        tryCompare(tip, "opened", true, 1500)
        compare(tip.text, "Hint")

        // Click and programmatic focus: no ring.
        start.forceActiveFocus()
        mouseClick(control)
        verify(control.activeFocus)
        verify(!ringOf(control).visible, "ring after a click")
        start.forceActiveFocus()
        control.forceActiveFocus()
        verify(!ringOf(control).visible, "ring after forceActiveFocus")
        mouseMove(testCase, 1, 1)

        // Empty tooltip: never shown, hovered or tabbed to.
        control.tooltip = ""
        start.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        mouseMove(control, 5, 5)
        wait(600)
        verify(!tip.visible)
        mouseMove(testCase, 1, 1)

        // Space in either shortcut context: pressed fill while held, one click on release.
        const clicks = createTemporaryObject(spyComponent, testCase, { target: control, signalName: "clicked" })
        for (const context of [Qt.WindowShortcut, Qt.ApplicationShortcut]) {
            const fixture = createTemporaryObject(fixtureComponent, testCase, { context: context })
            control.forceActiveFocus()
            clicks.clear()
            keyPress(Qt.Key_Space)
            verify(control.down, "not pressed while Space is held")
            tryVerify(() => Qt.colorEqual(control.background.color, Theme.panelMuted), 1000,
                      "pressed fill " + control.background.color)
            keyRelease(Qt.Key_Space)
            compare(clicks.count, 1)
            compare(fixture.activations("Space"), 0)
            fixture.destroy()
            wait(0)
        }

        // Cursor: pointing hand, arrow while disabled.
        const area = findChild(control, "pointerArea")
        compare(area.cursorShape, Qt.PointingHandCursor)
        control.enabled = false
        compare(area.cursorShape, Qt.ArrowCursor)
    }

    function test_wheelScrollsTheEnclosingFlickable_data() {
        return test_rules_data()
    }

    function test_wheelScrollsTheEnclosingFlickable(row) {
        const flickable = createTemporaryObject(flickableComponent, testCase)
        const control = row.component.createObject(flickable.contentItem, { x: 10, y: 10 })
        waitForRendering(flickable)
        mouseWheel(control, 5, 5, 0, -120)
        tryVerify(() => flickable.contentY > 0, 1000, "contentY " + flickable.contentY)
    }
}
