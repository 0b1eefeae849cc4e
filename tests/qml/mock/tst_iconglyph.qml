import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "IconGlyph"
    when: windowShown
    // TestCase is invisible by default; its pictures are grabbed from the window.
    visible: true
    width: 960
    height: 720

    readonly property int desktopDark: 2
    readonly property color backdrop: "#204060"

    PixelProbe { id: probe }

    Component {
        id: glyphComponent
        IconGlyph {}
    }

    Rectangle {
        id: stage
        width: 96
        height: 96
        color: testCase.backdrop
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function verifyPixel(image, x, y, colour) {
        verify(probe.matches(image, x, y, colour), probe.mismatch(image, x, y, colour))
    }

    function test_geometry_data() {
        return [
            { tag: "empty glyph", glyph: "", iconSize: 16, decode: 0 },
            { tag: "12", glyph: "plus", iconSize: 12, decode: 24 },
            { tag: "16", glyph: "plus", iconSize: 16, decode: 32 },
            { tag: "18", glyph: "trash-2", iconSize: 18, decode: 36 },
            { tag: "22", glyph: "x", iconSize: 22, decode: 44 },
            { tag: "10.25 rounds up", glyph: "x", iconSize: 10.25, decode: 21 },
        ]
    }

    function test_geometry(row) {
        const glyph = createTemporaryObject(glyphComponent, stage, { glyph: row.glyph, iconSize: row.iconSize })
        compare(glyph.implicitWidth, row.iconSize)
        compare(glyph.implicitHeight, row.iconSize)
        compare(glyph.decodedSize, Qt.size(row.decode, row.decode))
    }

    // "square" at 48 px in a 60 px item: drawn from 6 to 54, its stroke 4 to 8 px in from there.
    function test_stretchedGlyphDrawsAtItsIconSizeInTheCentre() {
        const glyph = createTemporaryObject(glyphComponent, stage,
                                            { glyph: "square", iconSize: 48, iconColor: "#ff0000", width: 60, height: 60 })
        compare(glyph.decodedSize, Qt.size(96, 96))
        waitForRendering(stage)
        const grab = grabImage(stage)
        verifyPixel(grab, 3, 30, backdrop)
        verifyPixel(grab, 12, 30, "#ff0000")
        verifyPixel(grab, 30, 12, "#ff0000")
        verifyPixel(grab, 48, 30, "#ff0000")
        verifyPixel(grab, 30, 30, backdrop)
        verifyPixel(grab, 57, 30, backdrop)
    }

    function test_unknownGlyphDrawsNothingAndKeepsItsSize() {
        ignoreWarning(new RegExp("no-such-icon\\.png"))
        const glyph = createTemporaryObject(glyphComponent, stage,
                                            { glyph: "no-such-icon", iconSize: 48, iconColor: "#ff0000" })
        compare(glyph.decodedSize, Qt.size(0, 0))
        compare(glyph.width, 48)
        compare(glyph.height, 48)
        waitForRendering(stage)
        const grab = grabImage(stage)
        for (const point of [[6, 24], [24, 24], [24, 6], [42, 42]])
            verifyPixel(grab, point[0], point[1], backdrop)
    }

    // "square" at 48 px: its stroke runs 4 to 8 px in from the edges.
    function test_tintFollowsColourAndGlyphOnTheNextFrame() {
        const glyph = createTemporaryObject(glyphComponent, stage, { glyph: "square", iconSize: 48, iconColor: "#ff0000" })
        waitForRendering(stage)
        let grab = grabImage(stage)
        verifyPixel(grab, 6, 24, "#ff0000")
        verifyPixel(grab, 24, 6, "#ff0000")
        verifyPixel(grab, 24, 24, backdrop)
        verifyPixel(grab, 60, 60, backdrop)

        glyph.iconColor = "#00ff00"
        waitForRendering(stage)
        grab = grabImage(stage)
        verifyPixel(grab, 6, 24, "#00ff00")

        glyph.glyph = "x"
        waitForRendering(stage)
        grab = grabImage(stage)
        verifyPixel(grab, 6, 24, backdrop)
        verifyPixel(grab, 24, 24, "#00ff00")
    }

    function test_defaultColourFollowsThePalette() {
        const glyph = createTemporaryObject(glyphComponent, stage, { glyph: "square", iconSize: 48 })
        waitForRendering(stage)
        verifyPixel(grabImage(stage), 6, 24, "#808080")
        Theme.toggleDarkMode()
        waitForRendering(stage)
        verifyPixel(grabImage(stage), 6, 24, "#7a7a7a")
    }

    Component {
        id: imageComponent
        Image {}
    }

    function test_everyThemeIconLoads() {
        const names = Object.values(Theme.icons)
        compare(names.length, 102)
        const images = names.map(name => createTemporaryObject(imageComponent, stage,
            { source: "qrc:/qt/qml/Ornik/resources/icons/" + name + ".png", visible: false }))
        for (let i = 0; i < names.length; ++i)
            tryCompare(images[i], "status", Image.Ready, 5000, names[i])
    }

    // Names that only data uses, beside the values of Theme.icons.
    readonly property var dataOnlyNames: ["activity", "arrow-down-wide-narrow", "audio-waveform", "binary", "bot",
        "cassette-tape", "circle-dashed", "circle-dot-dashed", "cpu", "disc-3", "door-closed", "droplets", "ear",
        "equal", "gem", "megaphone", "orbit", "phone", "rabbit", "radio-receiver", "repeat", "reply", "shield",
        "unfold-horizontal", "volume-x"]

    Component {
        id: galleryComponent
        Rectangle {
            id: gallery
            property var names: []
            width: 940
            height: column.height + 2 * Theme.spacingLg
            color: Theme.panelBackground
            Column {
                id: column
                x: Theme.spacingLg
                y: Theme.spacingLg
                spacing: Theme.spacingLg
                Grid {
                    columns: 18
                    spacing: Theme.spacingSm
                    Repeater {
                        model: gallery.names
                        Column {
                            required property string modelData
                            width: 48
                            spacing: 2
                            IconGlyph {
                                anchors.horizontalCenter: parent.horizontalCenter
                                glyph: parent.modelData
                                iconSize: 22
                                iconColor: Theme.panelForeground
                            }
                            ThemedLabel {
                                width: parent.width
                                text: parent.modelData
                                font.pixelSize: 7
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }
                Row {
                    spacing: Theme.spacingXl
                    Repeater {
                        model: [12, 14, 16, 18, 22]
                        IconGlyph { required property real modelData; glyph: "settings"; iconSize: modelData }
                    }
                    IconGlyph { glyph: "triangle-alert"; iconSize: 18; iconColor: Theme.warning }
                    IconGlyph { glyph: "circle-check"; iconSize: 18; iconColor: Theme.constructive }
                    IconGlyph { glyph: "circle-x"; iconSize: 18; iconColor: Theme.destructive }
                    IconGlyph { glyph: "play"; iconSize: 18; iconColor: Theme.primary }
                }
            }
        }
    }

    function test_zz_gallery() {
        const names = Object.values(Theme.icons).concat(dataOnlyNames).sort()
        compare(names.length, 127)
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase, { names: names })
            waitForRendering(gallery)
            wait(100)
            waitForRendering(gallery)
            const grab = grabImage(gallery)
            grab.save(TestEnvironment.artifactPath("icon-gallery-" + (dark ? "dark" : "light") + ".png"))
            gallery.destroy()
        }
    }
}
