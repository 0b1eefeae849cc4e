import QtQuick
import QtTest
import Ornik
import OrnikTest

// The switch, the check box and the toggle button: their shared rules, then each one's look and size.
TestCase {
    id: testCase
    name: "Checkables"
    when: windowShown
    visible: true
    width: 640
    height: 420

    readonly property int desktopDark: 2

    Item {
        id: start
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    Component { id: switchComponent; ThemedSwitch { x: 40; y: 120; text: "Check for updates" } }
    Component { id: checkBoxComponent; ThemedCheckBox { x: 40; y: 120; text: "Show guides" } }
    Component { id: toggleComponent; ThemedToggleButton { x: 40; y: 120; text: "Bold" } }
    Component { id: fixtureComponent; ShortcutFixture {} }
    Component { id: spyComponent; SignalSpy {} }
    Component {
        id: flickableComponent
        Flickable { width: 200; height: 100; contentHeight: 1000 }
    }
    Component {
        id: mirroredComponent
        Item {
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            width: 300
            height: 60
        }
    }

    PixelProbe { id: probe }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        failOnWarning(/binding loop/i)
    }
    function cleanup() {
        mouseMove(testCase, 1, 1)
    }

    function same(a, b) {
        return Qt.colorEqual(a, b)
    }
    function tipOf(control) {
        for (let i = 0; i < control.data.length; ++i)
            if (String(control.data[i]).startsWith("ThemedToolTip"))
                return control.data[i]
        return null
    }
    // An animated value still reads its old value right after the change and reaches the new one.
    function verifyAnimated(target, property, change, expected) {
        const before = target[property]
        change()
        verify(before === target[property] || (typeof before === "object" && same(before, target[property])),
               property + " jumped to " + target[property])
        tryVerify(() => typeof expected === "number" ? Math.abs(target[property] - expected) < 1e-6
                                                     : same(target[property], expected),
                  1000, property + " is " + target[property] + ", expected " + expected)
    }

    function test_sharedRules_data() {
        return [
            { tag: "ThemedSwitch", component: switchComponent, label: "Check for updates" },
            { tag: "ThemedCheckBox", component: checkBoxComponent, label: "Show guides" },
            { tag: "ThemedToggleButton", component: toggleComponent, label: "Bold" },
        ]
    }

    function test_sharedRules(row) {
        const control = createTemporaryObject(row.component, testCase)
        compare(control.Accessible.role, Accessible.CheckBox)
        compare(control.Accessible.name, row.label)
        control.tooltip = "Hint"
        compare(control.Accessible.name, row.label)
        control.text = ""
        compare(control.Accessible.name, "Hint")
        control.tooltip = ""
        compare(control.Accessible.name, "")
        control.text = row.label

        // Tab: ring, and the tooltip after its delay; a click: focus without the ring.
        const tip = tipOf(control)
        control.tooltip = "Hint"
        start.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(control.activeFocus)
        verify(findChild(control, "focusRing").visible, "no ring after Tab")
        tryCompare(tip, "opened", true, 1500)
        start.forceActiveFocus()
        tryCompare(tip, "opened", false, 1500)
        mouseClick(control, 10, control.height / 2)
        verify(control.activeFocus)
        verify(!findChild(control, "focusRing").visible, "ring after a click")
        mouseMove(testCase, 1, 1)
        control.checked = false

        // Hover shows a set tooltip; an empty one never shows.
        mouseMove(control, 10, control.height / 2)
        tryCompare(tip, "opened", true, 1500)
        mouseMove(testCase, 1, 1)
        tryCompare(tip, "opened", false, 1500)
        control.tooltip = ""
        mouseMove(control, 10, control.height / 2)
        start.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        wait(600)
        verify(!tip.visible, "empty tooltip shown")
        mouseMove(testCase, 1, 1)

        // Space under a window or an application shortcut on Space: pressed while held, toggles on release.
        const toggled = createTemporaryObject(spyComponent, testCase, { target: control, signalName: "toggled" })
        const clicked = createTemporaryObject(spyComponent, testCase, { target: control, signalName: "clicked" })
        for (const context of [Qt.WindowShortcut, Qt.ApplicationShortcut]) {
            const fixture = createTemporaryObject(fixtureComponent, testCase, { context: context })
            control.forceActiveFocus()
            const wasChecked = control.checked
            toggled.clear()
            clicked.clear()
            keyPress(Qt.Key_Space)
            verify(control.down, "not down while Space is held")
            keyRelease(Qt.Key_Space)
            compare(control.checked, !wasChecked)
            compare(toggled.count, 1)
            compare(clicked.count, 1)
            compare(fixture.activations("Space"), 0)
            fixture.destroy()
            wait(0)
        }

        // A long label ends in an ellipsis.
        control.text = "A label far too long for the little room it is given here"
        control.width = 90
        verify(control.contentItem.children.length > 0 ? control.contentItem.children[1].truncated
                                                       : control.contentItem.truncated, "long label not elided")

        // Disabled: arrow, and neither mouse nor Space changes it.
        const area = findChild(control, "pointerArea")
        compare(area.cursorShape, Qt.PointingHandCursor)
        control.enabled = false
        compare(area.cursorShape, Qt.ArrowCursor)
        const checkedBefore = control.checked
        toggled.clear()
        mouseClick(control, 10, control.height / 2)
        control.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(control.checked, checkedBefore)
        compare(toggled.count, 0)
    }

    function test_wheelScrollsThePanel_data() {
        return test_sharedRules_data()
    }

    function test_wheelScrollsThePanel(row) {
        const flickable = createTemporaryObject(flickableComponent, testCase)
        const control = row.component.createObject(flickable.contentItem, { x: 10, y: 10 })
        waitForRendering(flickable)
        mouseWheel(control, 10, control.height / 2, 0, -120)
        tryVerify(() => flickable.contentY > 0, 1000, "contentY " + flickable.contentY)
        compare(control.checked, false)
    }

    function test_switchGeometry() {
        const plain = createTemporaryObject(switchComponent, testCase)
        const mirrorHost = createTemporaryObject(mirroredComponent, testCase)
        const mirrored = switchComponent.createObject(mirrorHost, { x: 0, y: 0 })
        for (const control of [plain, mirrored]) {
            const track = control.indicator
            const knob = findChild(control, "knob")
            const ring = findChild(control, "focusRing")
            compare(Qt.size(track.width, track.height), Qt.size(36, 20))
            compare(track.x, control.leftPadding)
            compare(track.y, control.height / 2 - 10)
            compare(track.radius, 10)
            compare(Qt.size(knob.width, knob.height), Qt.size(16, 16))
            compare(knob.y, 2)
            compare(knob.x, 2)
            verify(same(knob.color, "#221900"))
            compare(Qt.rect(ring.x, ring.y, ring.width, ring.height), Qt.rect(-2, -2, 40, 24))
            compare(ring.radius, 12)
            compare(control.contentItem.leftPadding, 44)
            compare(control.contentItem.font.pixelSize, 11)
            compare(control.contentItem.effectiveHorizontalAlignment, Text.AlignLeft)
            control.checked = true
            tryCompare(knob, "x", 18)
        }
    }

    function test_switchLook() {
        const control = createTemporaryObject(switchComponent, testCase)
        const track = control.indicator
        const knob = findChild(control, "knob")
        verify(same(track.color, Theme.panelMuted))
        verify(same(track.border.color, Theme.panelBorder))

        // A click and a checked value bound from outside animate the same way.
        for (const change of [() => mouseClick(control, 10, control.height / 2), () => { control.checked = false }]) {
            const on = !control.checked
            const before = { color: track.color, x: knob.x }
            change()
            compare(control.checked, on)
            verify(same(track.color, before.color), "fill jumped to " + track.color)
            compare(knob.x, before.x)
            verify(same(track.border.color, on ? Theme.primary : Theme.panelBorder), "border not at once")
            tryVerify(() => same(track.color, on ? Theme.primary : Theme.panelMuted))
            tryCompare(knob, "x", on ? 18 : 2)
        }

        verifyAnimated(knob, "scale", () => { control.down = true }, 0.9)
        verifyAnimated(knob, "scale", () => { control.down = undefined }, 1.0)

        control.checked = true
        control.enabled = false
        tryVerify(() => same(track.color, Theme.primary))
        compare(track.opacity, 0.5)
        compare(control.contentItem.opacity, 0.5)
    }

    function test_checkBoxLook() {
        const control = createTemporaryObject(checkBoxComponent, testCase)
        const box = control.indicator
        const mark = findChild(control, "checkMark")
        const ring = findChild(control, "focusRing")
        compare(Qt.size(box.width, box.height), Qt.size(18, 18))
        compare(box.radius, 3)
        compare(Qt.rect(ring.x, ring.y, ring.width, ring.height), Qt.rect(-2, -2, 22, 22))
        compare(ring.radius, 5.6)
        compare(control.contentItem.leftPadding, 26)
        compare(mark.iconSize, 12)
        compare(mark.glyph, "check")
        verify(same(mark.iconColor, "#221900"))
        compare(mark.x, 3)
        compare(mark.y, 3)
        verify(same(box.color, Theme.panelAccent))
        verify(!mark.visible)

        verifyAnimated(box, "color", () => mouseMove(control, 9, control.height / 2), Theme.popoverHover)
        verify(same(box.border.color, Theme.panelBorder))

        // Held down (the pressed state without a held pointer another window could disturb), the box
        // changes nothing visible; the click checks it.
        control.down = true
        wait(150)
        verify(same(box.color, Theme.popoverHover))
        verify(!mark.visible)
        control.down = undefined
        mouseClick(control, 9, control.height / 2)
        compare(control.checked, true)
        verify(mark.visible)
        verify(mark.opacity < 1, "mark did not fade in")
        verify(same(box.border.color, Theme.primary))
        tryCompare(mark, "opacity", 1)
        tryVerify(() => same(box.color, Theme.primary))

        // Unchecking hides the mark at once while the fill fades back.
        control.checked = false
        verify(!mark.visible)
        verify(same(box.color, Theme.primary), "fill jumped")
        tryVerify(() => same(box.color, Theme.popoverHover))
        mouseMove(testCase, 1, 1)
        tryVerify(() => same(box.color, Theme.panelAccent))

        control.checked = true
        control.enabled = false
        tryVerify(() => same(box.color, Theme.primary))
        compare(box.opacity, 0.5)
        verify(mark.visible)
        tryCompare(mark, "opacity", 1)
    }

    function test_toggleFill_data() {
        return [
            { tag: "disabled", enabled: false, checked: false, down: false, hover: false, fill: "panelAccent", border: "panelBorder", fg: "panelForeground" },
            { tag: "disabled checked", enabled: false, checked: true, down: true, hover: true, fill: "panelAccent", border: "panelSecondaryBorder", fg: "panelSecondaryForeground" },
            { tag: "checked down", enabled: true, checked: true, down: true, hover: true, fill: "darkSecondary", border: "panelSecondaryBorder", fg: "panelSecondaryForeground" },
            { tag: "checked", enabled: true, checked: true, down: false, hover: true, fill: "panelSecondaryBg", border: "panelSecondaryBorder", fg: "panelSecondaryForeground" },
            { tag: "down", enabled: true, checked: false, down: true, hover: true, fill: "panelMuted", border: "panelBorder", fg: "panelForeground" },
            { tag: "hovered", enabled: true, checked: false, down: false, hover: true, fill: "popoverHover", border: "panelBorder", fg: "panelForeground" },
            { tag: "rest", enabled: true, checked: false, down: false, hover: false, fill: "panelAccent", border: "panelBorder", fg: "panelForeground" },
        ]
    }

    function test_toggleFill(row) {
        const control = createTemporaryObject(toggleComponent, testCase, { checked: row.checked, enabled: row.enabled })
        if (row.hover)
            mouseMove(control, 10, 10)
        if (row.down)
            control.down = true
        const fill = row.fill === "darkSecondary" ? Qt.darker(Theme.panelSecondaryBg, 1.2) : Theme[row.fill]
        verify(same(control._fill, fill), "fill " + control._fill + ", expected " + fill)
        tryVerify(() => same(control.background.color, fill), 1000, "drawn " + control.background.color)
        tryVerify(() => same(control.background.border.color, Theme[row.border]))
        compare(control.background.border.width, 1)
        const label = control.contentItem.children[1]
        verify(same(label.color, Theme[row.fg]))
        compare(label.font.weight, row.checked ? Font.Medium : Font.Normal)
        compare(label.font.pixelSize, 11)
        compare(control.background.opacity, row.enabled ? 1 : 0.5)
        compare(label.opacity, row.enabled ? 1 : 0.5)
    }

    function test_toggleSize() {
        const empty = createTemporaryObject(toggleComponent, testCase, { text: "" })
        compare(Qt.size(empty.implicitWidth, empty.implicitHeight), Qt.size(26, 26))
        const glyphOnly = createTemporaryObject(toggleComponent, testCase, { text: "", glyph: "text-align-start" })
        compare(Qt.size(glyphOnly.implicitWidth, glyphOnly.implicitHeight), Qt.size(26, 26))

        const both = createTemporaryObject(toggleComponent, testCase, { text: "Align left", glyph: "text-align-start", tooltip: "Left" })
        compare(both.implicitWidth, 26)
        verify(both.contentItem.children[0].visible)
        verify(!both.contentItem.children[1].visible)
        compare(both.Accessible.name, "Align left")

        const textual = createTemporaryObject(toggleComponent, testCase, { text: "Constant quality" })
        const label = textual.contentItem.children[1]
        const normalWidth = label.implicitWidth
        compare(textual.implicitWidth, normalWidth + 12)
        textual.checked = true
        verify(label.implicitWidth > normalWidth, "not measured in Medium")
        compare(textual.implicitWidth, label.implicitWidth + 12)
        compare(label.truncated, false)
        const narrowText = createTemporaryObject(toggleComponent, testCase, { text: "I" })
        compare(narrowText.implicitWidth, 26)

        // A fixed width below text + 12 elides, centred, inside the padding.
        textual.width = 60
        verify(label.truncated)
        compare(label.width, 48)
        compare(label.mapToItem(textual, 0, 0).x, 6)

        // A click on a checked button unchecks it and reports the click.
        const clicked = createTemporaryObject(spyComponent, testCase, { target: textual, signalName: "clicked" })
        mouseClick(textual)
        compare(textual.checked, false)
        compare(clicked.count, 1)
    }

    function test_toggleAssistiveAction() {
        const control = createTemporaryObject(toggleComponent, testCase)
        const clicked = createTemporaryObject(spyComponent, testCase, { target: control, signalName: "clicked" })
        control.Accessible.toggleAction()
        compare(control.checked, true)
        compare(control.Accessible.checked, true)
        compare(clicked.count, 1)
        control.Accessible.toggleAction()
        compare(control.checked, false)
        compare(clicked.count, 2)
    }

    Component {
        id: galleryComponent
        Rectangle {
            width: grid.width + 24
            height: grid.height + 24
            color: Theme.panelBackground
            Grid {
                id: grid
                x: 12
                y: 12
                columns: 4
                columnSpacing: 16
                rowSpacing: 10
                ThemedSwitch { text: "Off" }
                ThemedSwitch { text: "On"; checked: true }
                ThemedSwitch { text: "Disabled on"; checked: true; enabled: false }
                ThemedSwitch { text: "Disabled off"; enabled: false }
                ThemedCheckBox { text: "Unchecked" }
                ThemedCheckBox { text: "Checked"; checked: true }
                ThemedCheckBox { text: "Disabled checked"; checked: true; enabled: false }
                ThemedCheckBox { text: "Disabled"; enabled: false }
                ThemedToggleButton { text: "Rest" }
                ThemedToggleButton { text: "Checked"; checked: true }
                ThemedToggleButton { text: "Disabled checked"; checked: true; enabled: false }
                Row {
                    spacing: 0
                    ThemedToggleButton { width: 34; glyph: "text-align-start"; tooltip: "Left"; checked: true }
                    ThemedToggleButton { width: 34; glyph: "text-align-center"; tooltip: "Centre" }
                    ThemedToggleButton { width: 34; glyph: "text-align-end"; tooltip: "Right" }
                }
                ThemedSwitch { objectName: "focused"; text: "Focused" }
                ThemedToggleButton { text: "Pressed"; down: true }
                ThemedToggleButton { text: "Checked and pressed"; checked: true; down: true }
                ThemedToggleButton { width: 60; text: "Elided label here" }
            }
        }
    }

    function test_zz_gallery() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase)
            const focused = findChild(gallery, "focused")
            start.forceActiveFocus()
            focused.forceActiveFocus(Qt.TabFocusReason)
            wait(250)
            waitForRendering(gallery)
            const grab = grabImage(gallery)
            const on = gallery.children[0].children[1]
            const p = on.indicator.mapToItem(gallery, 6, 10)
            verify(probe.matches(grab, p.x, p.y, Theme.primary), probe.mismatch(grab, p.x, p.y, Theme.primary))
            grab.save(TestEnvironment.artifactPath("checkables-gallery-" + (dark ? "dark" : "light") + ".png"))
            gallery.destroy()
        }
    }
}
