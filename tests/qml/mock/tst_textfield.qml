import QtQuick
import QtQuick.Layouts
import QtTest
import Ornik
import OrnikTest

// The text field and area: field chrome by state, the error message, settings and keys.
TestCase {
    id: testCase
    name: "ThemedTextField"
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

    Component { id: fieldComponent; ThemedTextField { x: 40; y: 60; width: 160 } }
    Component { id: areaComponent; ThemedTextArea { x: 40; y: 60; width: 200; height: 80 } }
    Component { id: fixtureComponent; ShortcutFixture {} }
    Component {
        id: columnComponent
        ColumnLayout {
            x: 300
            y: 40
            width: 120
            spacing: 4
            property alias field: field
            property alias below: below
            ThemedTextField { id: field; Layout.fillWidth: true }
            Rectangle { id: below; Layout.fillWidth: true; height: 20; color: "blue" }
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
        start.forceActiveFocus()
    }
    function same(a, b) {
        return Qt.colorEqual(a, b)
    }
    function labelOf(field) {
        return findChild(field, "errorLabel")
    }

    function test_chrome_data() {
        return [
            { tag: "error beats focus and hover", error: "Bad", focus: true, hover: true, width: 2, color: "destructive" },
            { tag: "error", error: "Bad", focus: false, hover: false, width: 2, color: "destructive" },
            { tag: "focus beats hover", error: "", focus: true, hover: true, width: 2, color: "focusRing" },
            { tag: "hovered", error: "", focus: false, hover: true, width: 1, color: "panelMuted" },
            { tag: "rest", error: "", focus: false, hover: false, width: 0, color: "panelMuted" },
        ]
    }

    function test_chrome(row) {
        for (const component of [fieldComponent, areaComponent]) {
            const field = createTemporaryObject(component, testCase, { errorText: row.error })
            if (row.focus)
                field.forceActiveFocus()
            if (row.hover)
                mouseMove(field, 10, 10)
            tryVerify(() => field.background.border.width === row.width, 1000,
                      "border width " + field.background.border.width + " focus " + field.activeFocus + " hovered " + field.hovered)
            tryVerify(() => same(field.background.border.color, Theme[row.color]), 1000,
                      "border " + field.background.border.color)
            verify(same(field.background.color, Theme.panelAccent))
            compare(field.background.radius, 5.6)
            compare(field.hasError, row.error !== "")
            compare(field.Accessible.description, row.error)
            mouseMove(testCase, 1, 1)
        }
    }

    function test_errorComesAndGoes() {
        const field = createTemporaryObject(fieldComponent, testCase)
        const label = labelOf(field)
        field.forceActiveFocus()
        tryCompare(field.background.border, "width", 2)
        tryVerify(() => same(field.background.border.color, Theme.focusRing))

        // Set while focused: the 2 px border turns red over 90 ms, the message fades in.
        field.errorText = "Enter a number"
        compare(field.background.border.width, 2)
        verify(!same(field.background.border.color, Theme.destructive), "border colour jumped")
        verify(label.visible)
        verify(label.opacity < 1, "message did not fade in")
        tryVerify(() => same(field.background.border.color, Theme.destructive))
        tryCompare(label, "opacity", 1)

        // A second message replaces the text at once, without a new fade.
        field.errorText = "Allowed range: 0 – 10"
        compare(label.text, "Allowed range: 0 – 10")
        compare(label.opacity, 1)

        // Cleared while hovered and unfocused: the message goes at once, the border eases to 1 px.
        start.forceActiveFocus()
        mouseMove(field, 10, 10)
        wait(150)
        field.errorText = ""
        verify(!label.visible)
        compare(label.text, "")
        compare(field.background.border.width, 2)
        tryCompare(field.background.border, "width", 1)
        tryVerify(() => same(field.background.border.color, Theme.panelMuted))

        // Disabled with an error: border and message kept, all at half opacity.
        field.errorText = "Bad"
        field.enabled = false
        compare(field.opacity, 0.5)
        verify(label.visible)
        tryVerify(() => same(field.background.border.color, Theme.destructive))
    }

    function test_settings() {
        const field = createTemporaryObject(fieldComponent, testCase, { placeholderText: "Search" })
        compare(field.implicitHeight, 30)
        field.font.pixelSize = 30
        compare(field.implicitHeight, 30)
        field.font.pixelSize = Math.floor(Theme.fontSizeSm)
        compare(field.font.pixelSize, 12)
        compare(field.font.family, "monospace")
        compare([field.leftPadding, field.rightPadding, field.topPadding, field.bottomPadding], [8, 8, 6, 6])
        verify(same(field.selectionColor, Theme.primary))
        verify(same(field.selectedTextColor, Theme.primaryForeground))
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            verify(same(field.color, Theme.panelForeground))
            verify(same(field.placeholderTextColor, dark ? "#808080" : "#7a7a7a"))
            verify(same(field.background.color, dark ? "#262626" : "#ededed"))
        }

        field.errorText = "A message far wider than the field it belongs to, broken at words"
        const label = labelOf(field)
        compare(label.y, 32)
        compare(label.x, 0)
        compare(label.width, field.width)
        verify(same(label.color, Theme.destructive))
        compare(label.font.family, Theme.fontFamily)
        compare(label.font.pixelSize, 9)
        verify(label.lineCount > 1, "message did not wrap")
        // The frame stays 30 px; the field grows by the message, which lies inside it.
        compare(field.background.height, 30)
        compare(field.height, 32 + label.implicitHeight)

        // In a layout what lies below moves down, clear of the message, and back when it clears.
        const column = createTemporaryObject(columnComponent, testCase)
        compare(column.below.y, 34)
        column.field.errorText = "A long message that wraps onto several lines below"
        const message = labelOf(column.field)
        tryVerify(() => column.below.y >= message.mapToItem(column, 0, 0).y + message.height, 1000,
                  "below at " + column.below.y + ", message ends at " + (message.y + message.height))
        column.field.errorText = ""
        tryCompare(column.field, "height", 30)
        tryCompare(column.below, "y", 34)
    }

    function test_area() {
        const area = createTemporaryObject(areaComponent, testCase)
        area.height = undefined
        compare(area.font.family, Theme.fontFamily)
        compare(area.font.pixelSize, 12)
        compare(area.wrapMode, TextEdit.Wrap)
        const oneLine = area.implicitHeight
        verify(oneLine < 30, "area has the field's implicit height " + oneLine)
        area.text = "Supercalifragilisticexpialidociousandthensome" + "x".repeat(40)
        verify(area.implicitHeight > oneLine, "a long word does not wrap")
        area.errorText = "Too long"
        compare(labelOf(area), null)
        verify(same(area.placeholderTextColor, Theme.mutedForeground))
    }

    function test_keysStayInTheField_data() {
        return [
            { tag: "window", context: Qt.WindowShortcut },
            { tag: "application", context: Qt.ApplicationShortcut },
        ]
    }

    function test_keysStayInTheField(row) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: row.context })
        const field = createTemporaryObject(fieldComponent, testCase, { text: "ab" })
        field.forceActiveFocus()
        field.cursorPosition = 2
        keyClick("S")
        keyClick(Qt.Key_Space)
        compare(field.text, "abS ")
        field.cursorPosition = 0
        keyClick(Qt.Key_Delete)
        compare(field.text, "bS ")
        keyClick(Qt.Key_A, Qt.ControlModifier)
        compare(field.selectedText, "bS ")
        compare(fixture.totalActivations, 0)
    }

    Component {
        id: galleryComponent
        Rectangle {
            width: grid.width + 24
            height: grid.height + 36
            color: Theme.panelBackground
            property alias focusedField: focusedField
            property alias hoveredField: hoveredField
            Grid {
                id: grid
                x: 12
                y: 12
                columns: 3
                columnSpacing: 16
                rowSpacing: 28
                ThemedTextField { width: 150; placeholderText: "Placeholder" }
                ThemedTextField { id: hoveredField; width: 150; text: "Hovered" }
                ThemedTextField { id: focusedField; width: 150; text: "Focused" }
                ThemedTextField { width: 150; text: "#FFF"; errorText: "Enter a color like #FF0000" }
                ThemedTextField { width: 150; text: "Disabled"; enabled: false }
                ThemedTextField { width: 150; text: "oops"; enabled: false; errorText: "Disabled with an error" }
                ThemedTextArea { width: 150; height: 56; text: "A text area wraps its lines between words." }
                ThemedTextArea { width: 150; height: 56; placeholderText: "Description" }
                ThemedTextArea { width: 150; height: 56; text: "Invalid"; errorText: "Bad" }
                ThemedNumberField { width: 150; from: 16; to: 16384; unit: "px"; value: 1920 }
                ThemedNumberField { width: 150; from: 0.05; to: 60; decimals: 2; value: 2.5 }
                ThemedNumberField { width: 150; value: 7; enabled: false }
            }
        }
    }

    function test_zz_gallery() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase)
            gallery.focusedField.forceActiveFocus()
            mouseMove(gallery.hoveredField, 20, 10)
            wait(250)
            waitForRendering(gallery)
            const grab = grabImage(gallery)
            const f = gallery.focusedField.mapToItem(gallery, 1, 15)
            verify(probe.matches(grab, f.x, f.y, Theme.focusRing), probe.mismatch(grab, f.x, f.y, Theme.focusRing))
            grab.save(TestEnvironment.artifactPath("textfield-gallery-" + (dark ? "dark" : "light") + ".png"))
            mouseMove(testCase, 1, 1)
            gallery.destroy()
        }
    }
}
