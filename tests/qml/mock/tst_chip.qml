import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "ThemedChip"
    when: windowShown
    visible: true
    width: 320
    height: 200

    readonly property int desktopDark: 2

    Component {
        id: chipComponent
        ThemedChip { x: 20; y: 20; text: "Ease" }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function same(a, b) {
        return Qt.colorEqual(a, b)
    }

    function test_colours_data() {
        const accent = "#F8B81C"
        const rows = []
        // fill per condition: disabled, selected pressed, selected, pressed, hovered, rest
        const fills = {
            primary: [Theme.panelAccent, Qt.darker(accent, 1.15), accent, Theme.panelMuted, Theme.popoverHover, Theme.panelAccent],
            secondary: [Theme.panelAccent, Qt.darker(Theme.panelSecondaryBg, 1.2), Theme.panelSecondaryBg, Theme.panelMuted,
                        Theme.popoverHover, Theme.panelAccent],
            outline: ["transparent", Theme.panelMuted, Theme.panelAccent, Theme.panelMuted, Theme.popoverHover, "transparent"],
        }
        const selectedBorder = { primary: accent, secondary: Theme.panelSecondaryBorder, outline: Theme.panelBorder }
        const selectedFg = { primary: Theme.primaryForeground, secondary: Theme.panelSecondaryForeground,
                             outline: Theme.panelForeground }
        const conditions = [
            { name: "disabled", selected: false, enabled: false, input: "" },
            { name: "selected pressed", selected: true, enabled: true, input: "press" },
            { name: "selected hovered", selected: true, enabled: true, input: "hover" },
            { name: "pressed", selected: false, enabled: true, input: "press" },
            { name: "hovered", selected: false, enabled: true, input: "hover" },
            { name: "rest", selected: false, enabled: true, input: "" },
        ]
        for (const variant in fills) {
            for (let i = 0; i < conditions.length; ++i) {
                const c = conditions[i]
                rows.push({ tag: variant + " " + c.name, variant: variant, selected: c.selected, enabled: c.enabled,
                            input: c.input, fill: fills[variant][i],
                            border: c.selected ? selectedBorder[variant] : Theme.panelBorder,
                            fg: c.selected ? selectedFg[variant] : Theme.panelForeground })
            }
            rows.push({ tag: variant + " disabled selected", variant: variant, selected: true, enabled: false, input: "",
                        fill: fills[variant][0], border: selectedBorder[variant], fg: selectedFg[variant] })
        }
        return rows
    }

    function test_colours(row) {
        const chip = createTemporaryObject(chipComponent, testCase,
                                           { variant: row.variant, selected: row.selected, enabled: row.enabled })
        if (row.input !== "")
            mouseMove(chip, 10, 10)
        if (row.input === "press")
            chip.down = true
        verify(same(chip._fill, row.fill), "fill " + chip._fill + ", expected " + row.fill)
        verify(same(chip._border, row.border), "border " + chip._border + ", expected " + row.border)
        verify(same(chip._fg, row.fg), "text " + chip._fg + ", expected " + row.fg)
        tryVerify(() => same(chip.background.color, row.fill), 1000, "drawn " + chip.background.color)
        verify(same(chip.contentItem.color, row.fg))
        compare(chip.contentItem.font.weight, row.selected ? Font.Medium : Font.Normal)
        compare(chip.background.opacity, row.enabled ? 1 : 0.5)
        compare(chip.contentItem.opacity, row.enabled ? 1 : 0.6)
        mouseMove(testCase, 1, 1)
    }

    function test_fillAndBorderAnimateTextSwitchesAtOnce() {
        const chip = createTemporaryObject(chipComponent, testCase)
        tryVerify(() => same(chip.background.color, Theme.panelAccent))
        chip.selected = true
        verify(same(chip.contentItem.color, Theme.primaryForeground))
        compare(chip.contentItem.font.weight, Font.Medium)
        verify(!same(chip.background.color, Theme.primary), "fill jumped")
        verify(!same(chip.background.border.color, Theme.primary), "border jumped")
        tryVerify(() => same(chip.background.color, Theme.primary) && same(chip.background.border.color, Theme.primary))
    }

    function test_clickLeavesTheOwnersState() {
        const chip = createTemporaryObject(chipComponent, testCase)
        const clicks = createTemporaryObject(spyComponent, testCase, { target: chip, signalName: "clicked" })
        mouseClick(chip)
        compare(clicks.count, 1)
        compare(chip.selected, false)
        compare(chip.checked, false)
        chip.selected = true
        mouseClick(chip)
        compare(chip.selected, true)
        compare(chip.checked, true)
        chip.enabled = false
        mouseClick(chip)
        compare(clicks.count, 2)
    }

    function test_size() {
        const chip = createTemporaryObject(chipComponent, testCase)
        compare(chip.implicitWidth, chip.contentItem.implicitWidth + 16)
        for (const h of [18, 26, 28]) {
            chip.chipHeight = h
            compare(chip.height, h)
            compare(chip.implicitHeight, h)
            compare(chip.contentItem.font.pixelSize, 11)
            compare(chip.contentItem.height, h)
        }
        chip.width = 20
        verify(chip.contentItem.truncated)
    }

    function test_accentTint() {
        const chip = createTemporaryObject(chipComponent, testCase, { selected: true, accentColor: "#16a9f3" })
        verify(same(chip._fill, "#16a9f3"))
        verify(same(chip._border, "#16a9f3"))
        verify(same(chip._fg, Theme.primaryForeground))
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
