import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "ThemedButton"
    when: windowShown
    // TestCase is invisible by default; its pictures are grabbed from the window.
    visible: true
    width: 640
    height: 400

    readonly property int desktopDark: 2

    Component {
        id: buttonComponent
        ThemedButton { x: 20; y: 20; text: "Export" }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        failOnWarning(/binding loop/i)
    }

    function button(properties) {
        return createTemporaryObject(buttonComponent, testCase, properties || {})
    }
    function labelOf(control) {
        return control.contentItem.children[0].children[1]
    }
    function glyphOf(control) {
        return control.contentItem.children[0].children[0]
    }
    function same(a, b) {
        return Qt.colorEqual(a, b)
    }

    // A colour animated over 90 ms still reads its old value right after the change.
    function verifyAnimatedChange(target, property, change, expected) {
        const before = target[property]
        change()
        verify(same(target[property], before), property + " jumped to " + target[property])
        tryVerify(() => same(target[property], expected), 1000, property + " is " + target[property] + ", expected " + expected)
    }

    function enterState(control, state) {
        if (state === "hovered")
            mouseMove(control, control.width / 2, control.height / 2)
        else if (state === "pressed")
            control.down = true // the pressed look without a held pointer another window could disturb
        else if (state === "disabled")
            control.enabled = false
    }
    function leaveState(control, state) {
        mouseMove(testCase, 1, 1)
    }

    function test_fill_data() {
        const primary = "#F8B81C"
        const rows = []
        const table = {
            primary: [Qt.darker(primary, 1.5), Qt.darker(primary, 1.12), Qt.lighter(primary, 1.08), primary],
            ghost: ["transparent", Theme.panelMuted, Theme.popoverHover, "transparent"],
            destructive: ["transparent", Theme.panelMuted, Theme.popoverHover, "transparent"],
            secondary: [Theme.panelAccent, Theme.panelMuted, Theme.popoverHover, Theme.panelAccent],
            unknown: [Theme.panelAccent, Theme.panelMuted, Theme.popoverHover, Theme.panelAccent],
        }
        const states = ["disabled", "pressed", "hovered", "rest"]
        for (const variant in table)
            for (let i = 0; i < states.length; ++i)
                rows.push({ tag: variant + " " + states[i], variant: variant, state: states[i], fill: table[variant][i] })
        return rows
    }

    function test_fill(row) {
        const control = button({ variant: row.variant })
        enterState(control, row.state)
        verify(same(control._bg, row.fill), "fill " + control._bg + ", expected " + row.fill)
        tryVerify(() => same(control.background.color, row.fill), 1000, "drawn " + control.background.color)
        leaveState(control, row.state)
    }

    function test_disabledBeatsPressedAndHovered() {
        const control = button({ variant: "primary" })
        mouseMove(control, 10, 10)
        control.down = true
        tryVerify(() => same(control.background.color, Qt.darker(Theme.primary, 1.12)))
        verifyAnimatedChange(control.background, "color", () => { control.enabled = false }, Qt.darker(Theme.primary, 1.5))
        compare(control.background.opacity, 0.6)
        compare(labelOf(control).opacity, 0.5)
    }

    function test_variantLook_data() {
        return [
            { tag: "primary", variant: "primary", fg: "#221900", weight: Font.Medium, border: 0 },
            { tag: "secondary", variant: "secondary", fg: "#d9d9d9", weight: Font.Normal, border: 1 },
            { tag: "ghost", variant: "ghost", fg: "#d9d9d9", weight: Font.Normal, border: 1 },
            { tag: "destructive", variant: "destructive", fg: "#e91616", weight: Font.Normal, border: 1 },
            { tag: "unknown", variant: "loud", fg: "#d9d9d9", weight: Font.Normal, border: 0 },
        ]
    }

    function test_variantLook(row) {
        const control = button({ variant: row.variant, glyph: "download" })
        verify(same(labelOf(control).color, row.fg), "label " + labelOf(control).color)
        verify(same(glyphOf(control).iconColor, row.fg), "glyph " + glyphOf(control).iconColor)
        compare(labelOf(control).font.weight, row.weight)
        compare(labelOf(control).font.pixelSize, 12)
        compare(control.background.border.width, row.border)
        verify(same(control.background.border.color, Theme.panelBorder))
        compare(control.background.radius, 5.6)

        control.enabled = false
        compare(control.background.opacity, 0.6)
        compare(labelOf(control).opacity, 0.5)
        compare(glyphOf(control).opacity, 0.5)
        verify(same(labelOf(control).color, row.fg), "disabled label " + labelOf(control).color)
        compare(findChild(control, "pointerArea").cursorShape, Qt.ArrowCursor)
        control.enabled = true
        compare(findChild(control, "pointerArea").cursorShape, Qt.PointingHandCursor)
    }

    function test_variantChangeSwitchesAtOnceAndAnimatesTheFill() {
        const control = button({ variant: "secondary" })
        tryVerify(() => same(control.background.color, Theme.panelAccent))
        verifyAnimatedChange(control.background, "color", () => { control.variant = "primary" }, Theme.primary)
        verify(same(labelOf(control).color, Theme.primaryForeground))
        compare(labelOf(control).font.weight, Font.Medium)
        compare(control.background.border.width, 0)
    }

    function test_size() {
        const plain = button()
        const labelWidth = labelOf(plain).implicitWidth
        compare(plain.implicitHeight, 30)
        compare(plain.topPadding, 7)
        compare(plain.bottomPadding, 7)
        compare(plain.implicitWidth, 14 + labelWidth + 14)
        const withGlyph = button({ glyph: "download" })
        compare(withGlyph.implicitWidth, labelWidth + 46)
        compare(withGlyph.leftPadding, 12)
        const larger = button({ glyph: "download", glyphSize: 18 })
        compare(larger.implicitWidth, 12 + 18 + 6 + labelWidth + 14)
        ignoreWarning(new RegExp("no-such-icon\\.png"))
        const missing = button({ glyph: "no-such-icon" })
        compare(missing.implicitWidth, labelWidth + 46)
    }

    function test_glyphWithoutTextSitsLeftOfCentre() {
        const control = button({ text: "", glyph: "plus", tooltip: "Add" })
        const centre = control.contentItem.width / 2
        const glyph = glyphOf(control)
        const glyphCentre = glyph.mapToItem(control.contentItem, glyph.width / 2, 0).x
        compare(glyphCentre, centre - 3)
        compare(control.Accessible.name, "Add")
    }

    function test_narrowAndWideLayouts() {
        const control = button({ text: "Remove transition", glyph: "trash-2" })
        const label = labelOf(control)
        control.width = control.implicitWidth - 30
        verify(label.truncated, "label not elided at " + label.width)
        compare(label.width, control.contentItem.width - 20)
        const glyph = glyphOf(control)
        compare(glyph.mapToItem(control, 0, 0).x, 12)
        control.width = 12 + 14 + 5
        compare(label.width, 0)

        control.width = 400
        const row = control.contentItem.children[0]
        compare(row.width, control.contentItem.implicitWidth)
        fuzzyCompare(row.x, (control.contentItem.width - row.width) / 2, 0.5)
        compare(label.truncated, false)
    }

    Component {
        id: galleryComponent
        Rectangle {
            id: gallery
            width: grid.width + 16
            height: grid.height + 16
            color: Theme.panelBackground
            Grid {
                id: grid
                x: 8
                y: 8
                columns: 4
                spacing: 8
                Repeater {
                    model: ["primary", "secondary", "ghost", "destructive"]
                    ThemedButton { required property string modelData; variant: modelData; text: modelData }
                }
                Repeater {
                    model: ["primary", "secondary", "ghost", "destructive"]
                    ThemedButton { required property string modelData; variant: modelData; text: "Download"; glyph: "download" }
                }
                Repeater {
                    model: ["primary", "secondary", "ghost", "destructive"]
                    ThemedButton { required property string modelData; variant: modelData; text: "Disabled"; enabled: false }
                }
                IconButton { glyph: "scissors" }
                IconButton { glyph: "magnet"; active: true }
                IconButton { glyph: "layers"; variant: "ghost"; enabled: false }
                IconButton { glyph: "x"; buttonSize: 18; iconSize: 12 }
                ThemedChip { text: "Selected" ; selected: true }
                ThemedChip { text: "Secondary"; variant: "secondary"; selected: true }
                ThemedChip { text: "Outline"; variant: "outline"; selected: true }
                ThemedChip { text: "Resting" }
                ThemedChip { text: "Tinted"; selected: true; accentColor: "#16a9f3"; chipHeight: 18 }
                ThemedChip { text: "Disabled"; selected: true; enabled: false }
                ThemedChip { text: "Outline rest"; variant: "outline" }
                ThemedChip { text: "28 high"; chipHeight: 28 }
            }
        }
    }

    PixelProbe { id: probe }

    function test_zz_gallery() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase)
            wait(200)
            waitForRendering(gallery)
            const grab = grabImage(gallery)
            const primary = gallery.children[0].children[0]
            const secondary = gallery.children[0].children[1]
            const p = primary.mapToItem(gallery, 4, primary.height / 2)
            const s = secondary.mapToItem(gallery, 4, secondary.height / 2)
            verify(probe.matches(grab, p.x, p.y, Theme.primary), probe.mismatch(grab, p.x, p.y, Theme.primary))
            verify(probe.matches(grab, s.x, s.y, Theme.panelAccent), probe.mismatch(grab, s.x, s.y, Theme.panelAccent))
            grab.save(TestEnvironment.artifactPath("button-gallery-" + (dark ? "dark" : "light") + ".png"))
            gallery.destroy()
        }
    }
}
