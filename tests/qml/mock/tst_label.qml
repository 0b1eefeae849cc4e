import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "ThemedLabel"
    when: windowShown
    // TestCase is invisible by default; its pictures are grabbed from the window.
    visible: true
    width: 640
    height: 480

    readonly property int desktopDark: 2
    readonly property int desktopLight: 1

    Component {
        id: labelComponent
        ThemedLabel {}
    }

    Component {
        id: referenceComponent
        Text {
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }

    function init() {
        Theme._userOverride = false
    }

    function label(properties) {
        return createTemporaryObject(labelComponent, testCase, properties || {})
    }

    function test_toneAndSize_data() {
        return [
            { tag: "no settings", props: {}, dark: "#808080", light: "#7a7a7a", pixels: 11 },
            { tag: "default tone", props: { tone: "default" }, dark: "#d9d9d9", light: "#212121", pixels: 11 },
            { tag: "Default in capitals", props: { tone: "Default" }, dark: "#808080", light: "#7a7a7a", pixels: 11 },
            { tag: "unknown tone", props: { tone: "loud" }, dark: "#808080", light: "#7a7a7a", pixels: 11 },
            { tag: "base", props: { size: "base" }, dark: "#808080", light: "#7a7a7a", pixels: 14 },
            { tag: "sm", props: { size: "sm", tone: "default" }, dark: "#d9d9d9", light: "#212121", pixels: 12 },
            { tag: "xs", props: { size: "xs" }, dark: "#808080", light: "#7a7a7a", pixels: 11 },
            { tag: "lg", props: { size: "lg" }, dark: "#808080", light: "#7a7a7a", pixels: 11 },
            { tag: "empty size", props: { size: "" }, dark: "#808080", light: "#7a7a7a", pixels: 11 },
        ]
    }

    function test_toneAndSize(row) {
        TestEnvironment.setDesktopScheme(desktopDark)
        const item = label(Object.assign({ text: "Caption" }, row.props))
        verify(Qt.colorEqual(item.color, row.dark), "dark " + item.color)
        compare(item.font.pixelSize, row.pixels)
        compare(item.font.family, Theme.fontFamily)
        compare(item.font.family, "Inter")
        TestEnvironment.setDesktopScheme(desktopLight)
        verify(Qt.colorEqual(item.color, row.light), "light " + item.color)
        compare(item.font.pixelSize, row.pixels)
    }

    function test_wrapping() {
        const first = "Short line"
        const second = "A much longer second line of the same paragraph"
        const longest = createTemporaryObject(referenceComponent, testCase, { text: second }).implicitWidth
        // Qt 6.4 overstates the implicit width of wrapping text with several paragraphs; the lines
        // themselves are laid out unbroken.
        const free = label({ text: first + "\n" + second })
        compare(free.lineCount, 2)
        compare(free.contentWidth, longest)

        const single = label({ text: second })
        compare(single.lineCount, 1)
        compare(single.implicitWidth, longest)
        compare(single.width, longest)
        const lineHeight = single.height
        single.width = 120
        verify(single.lineCount >= 3, single.lineCount + " lines")
        verify(single.height >= 3 * lineHeight - 1, single.height + " vs " + lineHeight)
        verify(single.contentWidth <= 120)

        const word = label({ text: "Unbreakablewordthatiswide", width: 40 })
        compare(word.lineCount, 1)
        verify(word.contentWidth > 40, "contentWidth " + word.contentWidth)
    }

    function test_ownerSettingReplacesOnlyItself() {
        TestEnvironment.setDesktopScheme(desktopDark)
        const red = label({ text: "Failed", color: Theme.destructive, size: "sm" })
        const medium = label({ text: "Name", tone: "default" })
        medium.font.weight = Font.Medium
        compare(red.font.pixelSize, 12)
        compare(red.font.family, "Inter")
        compare(medium.font.weight, Font.Medium)
        compare(medium.font.pixelSize, 11)
        TestEnvironment.setDesktopScheme(desktopLight)
        verify(Qt.colorEqual(red.color, "#e91616"))
        verify(Qt.colorEqual(medium.color, "#212121"))
        medium.size = "base"
        compare(medium.font.pixelSize, 14)
        compare(medium.font.weight, Font.Medium)
    }

    Component {
        id: galleryComponent
        Rectangle {
            width: 300
            height: column.height + 16
            color: Theme.panelBackground
            Column {
                id: column
                x: 8
                y: 8
                spacing: 6
                ThemedLabel { text: "Field caption (muted, xs)" }
                ThemedLabel { text: "Dialog body copy (muted, sm)"; size: "sm" }
                ThemedLabel { text: "Heading (default, base)"; tone: "default"; size: "base" }
                ThemedLabel { text: "Name in Medium (default, sm)"; tone: "default"; size: "sm"; font.weight: Font.Medium }
                ThemedLabel { text: "Could not write the file"; size: "sm"; color: Theme.destructive }
                ThemedLabel {
                    width: 280
                    tone: "default"
                    text: "A longer explanation given a width of 280 pixels wraps between words and grows downwards."
                }
            }
        }
    }

    function test_zz_gallery() {
        for (const scheme of [desktopDark, desktopLight]) {
            TestEnvironment.setDesktopScheme(scheme)
            const gallery = createTemporaryObject(galleryComponent, testCase)
            waitForRendering(gallery)
            grabImage(gallery).save(TestEnvironment.artifactPath("label-gallery-" + (scheme === desktopDark ? "dark" : "light") + ".png"))
        }
    }
}
