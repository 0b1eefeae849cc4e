import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "IconButton"
    when: windowShown
    visible: true
    width: 320
    height: 200

    readonly property int desktopDark: 2

    Component {
        id: buttonComponent
        IconButton { x: 20; y: 20; glyph: "scissors" }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function same(a, b) {
        return Qt.colorEqual(a, b)
    }

    function test_look_data() {
        return [
            { tag: "idle", fill: "transparent", active: false, enabled: true, input: "" },
            { tag: "hovered text", fill: Theme.popoverHover, active: false, enabled: true, input: "hover" },
            { tag: "hovered ghost", fill: Theme.panelAccent, active: false, enabled: true, input: "hover", variant: "ghost" },
            { tag: "hovered secondary", fill: Theme.popoverHover, active: false, enabled: true, input: "hover", variant: "secondary" },
            { tag: "hovered unknown", fill: Theme.popoverHover, active: false, enabled: true, input: "hover", variant: "loud" },
            { tag: "pressed", fill: Theme.panelMuted, active: false, enabled: true, input: "press" },
            { tag: "active", fill: Theme.panelSecondaryBg, active: true, enabled: true, input: "" },
            { tag: "active hovered", fill: Theme.panelSecondaryBg, active: true, enabled: true, input: "hover", variant: "ghost" },
            { tag: "active pressed", fill: Theme.panelSecondaryBg, active: true, enabled: true, input: "press" },
            { tag: "disabled hovered", fill: "transparent", active: false, enabled: false, input: "hover" },
            { tag: "disabled active", fill: Theme.panelSecondaryBg, active: true, enabled: false, input: "" },
        ]
    }

    function test_look(row) {
        const control = createTemporaryObject(buttonComponent, testCase,
                                              { active: row.active, enabled: row.enabled, variant: row.variant || "text" })
        if (row.input !== "")
            mouseMove(control, 14, 14)
        if (row.input === "press")
            control.down = true
        verify(same(control._fill, row.fill), "fill " + control._fill + ", expected " + row.fill)
        tryVerify(() => same(control.background.color, row.fill), 1000, "drawn " + control.background.color)
        compare(control.background.border.width, row.active ? 1 : 0)
        verify(same(control.background.border.color, Theme.panelSecondaryBorder))
        verify(same(control.contentItem.iconColor, row.active ? Theme.panelSecondaryForeground : Theme.mutedForeground))
        tryCompare(control.background, "opacity", row.enabled ? 1 : 0.5)
        tryCompare(control.contentItem, "opacity", row.enabled ? 1 : 0.5)
        compare(findChild(control, "pointerArea").cursorShape, row.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor)
        mouseMove(testCase, 1, 1)
    }

    function test_activeFadesTheFillAndDrawsTheBorderAtOnce() {
        const control = createTemporaryObject(buttonComponent, testCase)
        control.active = true
        compare(control.background.border.width, 1)
        verify(same(control.contentItem.iconColor, Theme.panelSecondaryForeground))
        verify(!same(control.background.color, Theme.panelSecondaryBg), "fill jumped")
        tryVerify(() => same(control.background.color, Theme.panelSecondaryBg))
        control.enabled = false
        verify(control.background.opacity > 0.5, "opacity jumped")
        tryCompare(control.background, "opacity", 0.5)
    }

    function test_smallButtonGeometry() {
        const control = createTemporaryObject(buttonComponent, testCase, { buttonSize: 18, iconSize: 12 })
        compare(Qt.size(control.width, control.height), Qt.size(18, 18))
        compare(Qt.size(control.implicitWidth, control.implicitHeight), Qt.size(18, 18))
        compare(control.background.radius, 5.6)
        // The glyph fills the button and draws its icon at iconSize in its centre.
        const glyph = control.contentItem
        compare(Qt.rect(glyph.x, glyph.y, glyph.width, glyph.height), Qt.rect(0, 0, 18, 18))
        compare(glyph.iconSize, 12)
        compare(control.Accessible.name, "scissors")
        control.tooltip = "Split"
        compare(control.Accessible.name, "Split")
    }
}
