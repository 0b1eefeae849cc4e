import QtQuick
import QtTest
import Ornik
import OrnikTest

// The keyframe diamond's three looks, judged on pixels of the window: the diamond is drawn four times
// larger on black, so the centre pixels are pure fill and the 6 px border holds pure border pixels, and
// a colour with alpha a shows as its channels times a.
TestCase {
    id: testCase
    name: "KeyframeDiamond"
    when: windowShown
    visible: true
    width: 200
    height: 120

    readonly property int desktopDark: 2
    readonly property int zoom: 4

    Component {
        id: hostComponent
        Rectangle {
            property alias diamond: diamond
            width: 12 * testCase.zoom
            height: 12 * testCase.zoom
            color: "black"
            Item {
                width: 12
                height: 12
                scale: testCase.zoom
                transformOrigin: Item.TopLeft
                KeyframeDiamond {
                    id: diamond
                }
            }
        }
    }

    SignalSpy {
        id: toggledSpy
        signalName: "toggled"
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        toggledSpy.clear()
    }

    // The colour `c` drawn on black: each channel times its alpha, opaque.
    function onBlack(c) {
        const color = Qt.color(c)
        return Qt.rgba(color.r * color.a, color.g * color.a, color.b * color.a, 1)
    }

    function near(got, want) {
        const channels = [[got.r, want.r], [got.g, want.g], [got.b, want.b]]
        return channels.every(pair => Math.abs(Math.round(pair[0] * 255) - Math.round(pair[1] * 255)) <= 2)
    }

    function test_looks_data() {
        const accent = "#16a9f3"
        const ghost = Qt.rgba(0x16 / 255, 0xa9 / 255, 0xf3 / 255, 0.45)
        return [
            { tag: "no keys", accent: accent, animated: false, keysEnabled: true,
              fill: "transparent", border: Theme.mutedForeground },
            { tag: "no keys, switched off", accent: accent, animated: false, keysEnabled: false,
              fill: "transparent", border: Theme.mutedForeground },
            { tag: "parked", accent: accent, animated: true, keysEnabled: false, fill: "transparent", border: ghost },
            { tag: "animating", accent: accent, animated: true, keysEnabled: true, fill: accent, border: accent },
            { tag: "own alpha, animating", accent: "#8016a9f3", animated: true, keysEnabled: true,
              fill: "#8016a9f3", border: "#8016a9f3" },
            { tag: "own alpha, parked", accent: "#8016a9f3", animated: true, keysEnabled: false,
              fill: "transparent", border: ghost },
        ]
    }

    function test_looks(row) {
        const host = createTemporaryObject(hostComponent, testCase, { x: 10, y: 10 })
        const diamond = host.diamond
        diamond.accentColor = row.accent
        diamond.animated = row.animated
        diamond.keysEnabled = row.keysEnabled
        compare(diamond.live, row.animated && row.keysEnabled)
        // The colours fade; wait for the drawn centre to arrive, a busy machine draws late.
        tryVerify(() => { wait(20); return near(grabImage(host).pixel(24, 24), onBlack(row.fill)) }, 3000)
        wait(Theme.durationFast + 150)
        const image = grabImage(host)
        image.save(TestEnvironment.artifactPath("keyframe-diamond-" + row.tag.replace(/[^a-z]+/g, "-") + ".png"))
        const centre = image.pixel(24, 24)
        verify(near(centre, onBlack(row.fill)), "fill " + centre + ", expected " + onBlack(row.fill))
        // Outward from the centre along the diagonal, some pixel lies wholly inside the 6 px border.
        const border = onBlack(row.border)
        let found = false
        for (let k = 0; k < 24 && !found; ++k)
            found = near(image.pixel(24 + k, 24 + k), border)
        verify(found, "no pixel of the border colour " + border)
        if (Qt.color(row.fill).a === 0) {
            const ring = image.pixel(24 - 3, 24 - 3)
            verify(near(ring, onBlack("transparent")), "inside the border " + ring)
        }
    }

    // Switching the keys off fades the fill and the border over the fast duration, not at once.
    function test_switchOffFades() {
        const host = createTemporaryObject(hostComponent, testCase, { x: 10, y: 10 })
        const diamond = host.diamond
        const shape = findChild(diamond, "diamondShape")
        diamond.accentColor = "#16a9f3"
        diamond.animated = true
        tryVerify(() => Qt.colorEqual(shape.color, "#16a9f3"), 1000)
        diamond.keysEnabled = false
        verify(shape.color.a > 0.5, "the fill starts from the accent")
        tryVerify(() => shape.color.a === 0, 1000, "the fill fades out")
        fuzzyCompare(shape.border.color.a, 0.45, 0.01)
    }

    function test_tapAndCursor() {
        const host = createTemporaryObject(hostComponent, testCase, { x: 10, y: 10 })
        const diamond = host.diamond
        const hover = findChild(diamond, "diamondHover")
        toggledSpy.target = diamond
        compare(hover.cursorShape, Qt.ArrowCursor)
        mouseClick(host, 24, 24)
        compare(toggledSpy.count, 0, "no keys: a tap does nothing")
        diamond.animated = true
        diamond.keysEnabled = false
        compare(hover.cursorShape, Qt.PointingHandCursor)
        mouseClick(host, 24, 24)
        compare(toggledSpy.count, 1, "parked keys: a tap toggles")
        diamond.keysEnabled = true
        mouseClick(host, 24, 24)
        compare(toggledSpy.count, 2)
    }

    function test_tooltip() {
        const host = createTemporaryObject(hostComponent, testCase, { x: 10, y: 10 })
        const diamond = host.diamond
        const tip = findChild(diamond, "diamondToolTip")
        diamond.animated = true
        mouseMove(host, 24, 24)
        wait(Theme.tooltipDelay + 200)
        verify(!tip.opened, "an empty tooltip never shows")
        mouseMove(testCase, 150, 100)
        diamond.tooltip = "Turn Opacity's keyframes back on"
        mouseMove(host, 24, 24)
        tryCompare(tip, "opened", true, 2000)
        compare(tip.text, "Turn Opacity's keyframes back on")
        mouseMove(testCase, 150, 100)
        tryCompare(tip, "visible", false, 2000)
    }
}
