import QtQuick
import QtTest
import Ornik
import OrnikTest

// The first engine of the run: follows the desktop, then the user's toggles. The run's second engine
// (tst_2_new_engine.qml) starts from where this one leaves the desktop.
TestCase {
    id: testCase
    name: "ThemeModeFirstEngine"
    when: windowShown
    // TestCase is invisible by default; its pictures are grabbed from the window.
    visible: true
    width: 420
    height: 300

    readonly property int desktopUnknown: 0
    readonly property int desktopLight: 1
    readonly property int desktopDark: 2

    PixelProbe { id: probe }

    Rectangle {
        id: swatches
        width: grid.width + 2 * Theme.spacingLg
        height: grid.height + 2 * Theme.spacingLg
        color: Theme.appBackground

        readonly property var tokens: ["appBackground", "foreground", "border", "accent", "accentForeground",
            "mutedForeground", "popoverHover", "panelBackground", "panelForeground", "panelBorder", "panelAccent",
            "panelAccentForeground", "panelMuted", "panelSecondaryBg", "panelSecondaryBorder",
            "panelSecondaryForeground", "skeletonColor", "skeletonHighlight", "primary", "destructive",
            "constructive", "warning"]

        Grid {
            id: grid
            x: Theme.spacingLg
            y: Theme.spacingLg
            columns: 4
            spacing: Theme.spacingSm
            Repeater {
                model: swatches.tokens
                Rectangle {
                    required property string modelData
                    width: 96
                    height: 36
                    color: Theme[modelData]
                    border.color: Theme.panelBorder
                    border.width: Theme.borderWidth
                    Text {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.margins: 2
                        width: parent.width - 4
                        elide: Text.ElideRight
                        text: parent.modelData
                        color: Theme.mutedForeground
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeTiny)
                    }
                }
            }
        }
    }

    // Centre of the swatch of `token`, in the swatch grid's coordinates.
    function swatchCentre(token) {
        const index = swatches.tokens.indexOf(token)
        return { x: grid.x + (index % 4) * (96 + Theme.spacingSm) + 48, y: grid.y + Math.floor(index / 4) * (36 + Theme.spacingSm) + 8 }
    }

    function grabSwatches(fileName) {
        waitForRendering(swatches)
        const image = grabImage(swatches)
        image.save(TestEnvironment.artifactPath(fileName))
        for (const token of ["panelBackground", "primary"]) {
            const at = swatchCentre(token)
            verify(probe.matches(image, at.x, at.y, Theme[token]), token + ": " + probe.mismatch(image, at.x, at.y, Theme[token]))
        }
    }

    function test_1_unknownDesktopIsDark() {
        TestEnvironment.setDesktopScheme(desktopUnknown)
        verify(Theme.systemPrefersDark)
        verify(Theme.darkMode)
        verify(Qt.colorEqual(Theme.panelBackground, "#1a1a1a"))
    }

    function test_2_followsTheDesktopLive() {
        TestEnvironment.setDesktopScheme(desktopLight)
        verify(!Theme.darkMode)
        verify(Qt.colorEqual(Theme.panelBackground, "#f9fafb"))
        grabSwatches("theme-swatches-light.png")

        TestEnvironment.setDesktopScheme(desktopDark)
        verify(Theme.darkMode)
        verify(Qt.colorEqual(Theme.panelBackground, "#1a1a1a"))
        verify(Qt.colorEqual(Theme.panelWaveformColor, "#b3ffffff"))
        verify(Qt.colorEqual(Theme.beatGridColor, "#477ac8ff"))
        grabSwatches("theme-swatches-dark.png")
    }

    function test_3_togglesOnALightDesktopThenIgnoreIt() {
        TestEnvironment.setDesktopScheme(desktopLight)
        verify(!Theme.darkMode)
        const spy = createTemporaryObject(spyComponent, testCase, { target: Theme, signalName: "darkModeChanged" })
        Theme.toggleDarkMode()
        verify(Theme.darkMode)
        compare(spy.count, 1)
        verify(Qt.colorEqual(Theme.panelBackground, "#1a1a1a"))
        Theme.toggleDarkMode()
        verify(!Theme.darkMode)
        verify(Qt.colorEqual(Theme.panelBackground, "#f9fafb"))
        Theme.toggleDarkMode()
        verify(Theme.darkMode)
        compare(spy.count, 3)

        TestEnvironment.setDesktopScheme(desktopDark)
        TestEnvironment.setDesktopScheme(desktopLight)
        verify(Theme.darkMode)
        verify(!Theme.systemPrefersDark)
        compare(spy.count, 3)
        verify(Qt.colorEqual(Theme.panelBackground, "#1a1a1a"))
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
