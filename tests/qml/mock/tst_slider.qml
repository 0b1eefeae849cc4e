import QtQuick
import QtTest
import Ornik
import OrnikTest

// The slider: handle look and geometry, gliding, the range guard, the drag guard, the wheel rule and
// the readout.
TestCase {
    id: testCase
    name: "ThemedSlider"
    when: windowShown
    visible: true
    width: 640
    height: 480

    readonly property int desktopDark: 2

    Item {
        id: start
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    Component { id: sliderComponent; ThemedSlider { x: 40; y: 40; width: 200 } }
    Component {
        id: nestedComponent
        Flickable {
            id: outer
            property alias inner: inner
            property alias slider: slider
            width: 300
            height: 200
            contentHeight: 1000
            Flickable {
                id: inner
                y: 20
                width: 300
                height: 100
                contentHeight: 400
                ThemedSlider { id: slider; x: 20; y: 20; width: 200 }
            }
        }
    }
    Component {
        id: listComponent
        ListView {
            width: 300
            height: 100
            model: 3
            delegate: Item {
                width: 300
                height: 60
                ThemedSlider { objectName: "rowSlider"; x: 20; y: 20; width: 200 }
            }
        }
    }
    Component {
        id: boundComponent
        Flickable {
            property alias slider: slider
            width: 300
            height: 200
            contentHeight: 400
            interactive: contentHeight > height
            ThemedSlider { id: slider; x: 20; y: 20; width: 200 }
        }
    }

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
    function fillOf(slider) {
        return findChild(slider, "valueFill")
    }

    function test_handleLook_data() {
        return [
            { tag: "pressed", state: "pressed", fill: Theme.panelSecondaryForeground, scale: 1.1, ring: false },
            { tag: "hovered", state: "hovered", fill: Qt.lighter(Theme.primary, 1.15), scale: 1.05, ring: false },
            { tag: "keyboard focus", state: "focus", fill: Theme.primary, scale: 1.05, ring: true },
            { tag: "rest", state: "rest", fill: Theme.primary, scale: 1.0, ring: false },
        ]
    }

    function test_handleLook(row) {
        const slider = createTemporaryObject(sliderComponent, testCase, { value: 0.5 })
        const handle = slider.handle
        // The pressed state without a held pointer another window could disturb.
        if (row.state === "pressed")
            slider.pressed = true
        else if (row.state === "hovered")
            mouseMove(slider, 100, 11)
        else if (row.state === "focus") {
            start.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(slider.visualFocus)
        }
        verify(same(handle.border.color, row.ring ? Theme.focusRing : Theme.primaryForeground), "border not at once")
        compare(handle.border.width, 2)
        tryVerify(() => same(handle.color, row.fill), 1000, "fill " + handle.color)
        tryCompare(handle, "scale", row.scale)
        if (row.state === "pressed")
            slider.pressed = false
    }

    function test_geometryAndGliding() {
        const slider = createTemporaryObject(sliderComponent, testCase)
        const groove = slider.background
        const fill = fillOf(slider)
        compare(slider.height, 22)
        compare(Qt.rect(groove.x, groove.y, groove.width, groove.height), Qt.rect(0, 9, 200, 4))
        compare(groove.radius, 2)
        verify(same(groove.color, Theme.panelMuted))
        verify(same(fill.color, Theme.primary))
        compare(fill.width, 0)
        compare(slider.handle.x, 0)
        compare(Qt.size(slider.handle.width, slider.handle.height), Qt.size(14, 14))

        // Set at rest: both glide.
        slider.value = 1
        compare(fill.width, 0)
        compare(slider.handle.x, 0)
        tryCompare(fill, "width", 200)
        tryCompare(slider.handle, "x", 186)

        // During a drag both follow the pointer at once.
        mousePress(slider, 193, 11)
        mouseMove(slider, 100, 11)
        fuzzyCompare(fill.width, slider.visualPosition * 200, 0.01)
        fuzzyCompare(slider.handle.x, slider.visualPosition * 186, 0.01)
        mouseMove(slider, 40, 11)
        fuzzyCompare(fill.width, slider.visualPosition * 200, 0.01)
        mouseRelease(slider, 40, 11)
        verify(slider.value < 0.3)

        slider.enabled = false
        compare(slider.opacity, 0.5)
        compare(findChild(slider, "pointerArea").cursorShape, Qt.ArrowCursor)
        slider.enabled = true
        compare(findChild(slider, "pointerArea").cursorShape, Qt.PointingHandCursor)
    }

    function test_rangeGuard() {
        const a = createTemporaryObject(sliderComponent, testCase)
        a.to = 1
        a.from = 10
        compare([a.from, a.to], [10, 10])
        const b = createTemporaryObject(sliderComponent, testCase)
        b.to = -5
        compare([b.from, b.to], [-5, -5])
        const c = createTemporaryObject(sliderComponent, testCase, { from: 3, to: 7 })
        c.from = 7
        compare([c.from, c.to], [7, 7])
        const d = createTemporaryObject(sliderComponent, testCase, { from: 5, to: 2 })
        compare([d.from, d.to], [5, 5])
    }

    function test_dragGuardHoldsOnlyTheInnermostView() {
        const nested = createTemporaryObject(nestedComponent, testCase)
        mousePress(nested.slider, 50, 11)
        compare(nested.inner.interactive, false)
        compare(nested.interactive, true)
        verify(nested.slider._flickable === nested.inner)
        mouseRelease(nested.slider, 50, 11)
        compare(nested.inner.interactive, true)
        compare(nested.slider._flickable, null)

        const list = createTemporaryObject(listComponent, testCase)
        waitForRendering(list)
        const rowSlider = findChild(list.itemAtIndex(1), "rowSlider")
        mousePress(rowSlider, 50, 11)
        compare(list.interactive, false)
        mouseRelease(rowSlider, 50, 11)
        compare(list.interactive, true)

        // No scrollable ancestor: nothing held.
        const lone = createTemporaryObject(sliderComponent, testCase)
        mousePress(lone, 50, 11)
        compare(lone._flickable, null)
        mouseRelease(lone, 50, 11)
    }

    function test_dragGuardGivesTheBindingBack() {
        const page = createTemporaryObject(boundComponent, testCase)
        mousePress(page.slider, 50, 11)
        compare(page.interactive, false)
        mouseRelease(page.slider, 50, 11)
        compare(page.interactive, true)
        page.contentHeight = 100
        compare(page.interactive, false, "the page no longer follows its binding")
        page.contentHeight = 500
        compare(page.interactive, true)

        // Destroyed while pressed.
        mousePress(page.slider, 50, 11)
        compare(page.interactive, false)
        page.slider.destroy()
        wait(0)
        mouseRelease(page, 50, 31)
        compare(page.interactive, true)
        page.contentHeight = 100
        compare(page.interactive, false)
    }

    function test_wheelRule_data() {
        return [
            { tag: "notch towards the top", contentY: 100, pixel: 0, angle: 120, taken: true, after: 85 },
            { tag: "notch towards the bottom", contentY: 100, pixel: 0, angle: -120, taken: true, after: 115 },
            { tag: "touchpad pixels", contentY: 100, pixel: 30, angle: 240, taken: true, after: 70 },
            { tag: "clamped at the top", contentY: 5, pixel: 0, angle: 120, taken: true, after: 0 },
            { tag: "clamped at the bottom", contentY: 800, pixel: 0, angle: -120, taken: true, after: 800 },
            { tag: "brought back into range", contentY: 2000, pixel: 0, angle: 120, taken: true, after: 800 },
            { tag: "no vertical delta", contentY: 100, pixel: 0, angle: 0, taken: true, after: 100 },
            { tag: "non-interactive view", contentY: 100, pixel: 0, angle: 120, taken: true, after: 85, frozen: true },
            { tag: "content that fits", contentY: 0, pixel: 0, angle: 120, taken: false, after: 0, fits: true },
        ]
    }

    function test_wheelRule(row) {
        const nested = createTemporaryObject(nestedComponent, testCase)
        const view = nested.inner
        view.contentHeight = row.fits ? 100 : 900
        view.contentY = row.contentY
        if (row.frozen)
            view.interactive = false
        compare(nested.slider._wheelScroll(row.pixel, row.angle), row.taken)
        compare(view.contentY, row.after)
        compare(nested.slider.value, 0)
    }

    function test_wheelEvents() {
        // A real notch scrolls the innermost view and leaves the value.
        const nested = createTemporaryObject(nestedComponent, testCase)
        nested.inner.contentY = 100
        mouseWheel(nested.slider, 50, 11, 0, 120)
        compare(nested.inner.contentY, 85)
        compare(nested.contentY, 0)

        // The innermost cannot scroll: declined, and the outer view takes it.
        nested.inner.contentHeight = 100
        nested.inner.contentY = 0
        mouseWheel(nested.slider, 50, 11, 0, -120)
        tryVerify(() => nested.contentY > 0, 1000, "outer view did not scroll")
        compare(nested.slider.value, 0)

        // No ancestor at all: the value never changes.
        const lone = createTemporaryObject(sliderComponent, testCase, { value: 0.5 })
        mouseWheel(lone, 100, 11, 0, 120)
        mouseWheel(lone, 100, 11, 0, -120)
        compare(lone.value, 0.5)
    }

    function test_readout() {
        const slider = createTemporaryObject(sliderComponent, testCase, { value: 0.5 })
        const tip = findChild(slider, "valueToolTip")
        compare(tip.text, "0.50")
        slider.value = 1
        compare(tip.text, "1.00")
        slider.value = 0.5

        // Hover: after the delay.
        mouseMove(slider, 5, 11)
        wait(200)
        verify(!tip.opened, "readout before the hover delay")
        tryCompare(tip, "opened", true, 1500)
        mouseMove(testCase, 1, 1)
        tryCompare(tip, "opened", false, 1500)

        // A press: at once, and a custom formatter follows the drag.
        slider.valueFormatter = (v) => "RF " + Math.round(v * 50)
        mousePress(slider, 100, 11)
        tryCompare(tip, "opened", true, 200)
        mouseMove(slider, 150, 11)
        compare(tip.text, "RF " + Math.round(slider.value * 50))
        mouseMove(slider, 30, 11)
        compare(tip.text, "RF " + Math.round(slider.value * 50))
        mouseRelease(slider, 30, 11)

        // Never with showValueTooltip false. (After a synthetic drag this Qt keeps the control
        // hovered until the pointer enters and leaves it again.)
        mouseMove(slider, 100, 11)
        mouseMove(testCase, 1, 1)
        tryVerify(() => !tip.opened, 1500, "hovered " + slider.hovered + " pressed " + slider.pressed)
        slider.showValueTooltip = false
        mousePress(slider, 100, 11)
        wait(500)
        verify(!tip.visible)
        mouseRelease(slider, 100, 11)
    }

    PixelProbe { id: probe }

    Component {
        id: galleryComponent
        Rectangle {
            width: 520
            height: column.height + 24
            color: Theme.panelBackground
            property alias focused: focused
            property alias hovered: hovered
            Column {
                id: column
                x: 12
                y: 12
                spacing: 12
                ThemedSlider { width: 220; value: 0.3 }
                ThemedSlider { id: hovered; width: 220; value: 0.5 }
                ThemedSlider { id: focused; width: 220; value: 0.7 }
                ThemedSlider { width: 220; value: 0.6; enabled: false }
                Row {
                    spacing: 12
                    ThemedProgressBar { width: 100; value: 0 }
                    ThemedProgressBar { width: 100; value: 0.25 }
                    ThemedProgressBar { width: 100; value: 1 }
                }
                Row {
                    spacing: 12
                    CircularProgress { value: 0 }
                    CircularProgress { value: 0.25 }
                    CircularProgress { value: 1 }
                    CircularProgress { indeterminate: true }
                    LabelledProgressRing { value: 0.25 }
                    LabelledProgressRing { value: 1; ringSize: 64 }
                    LabelledProgressRing { indeterminate: true; ringSize: 64 }
                }
            }
        }
    }

    function test_zz_gallery() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase)
            start.forceActiveFocus()
            gallery.focused.forceActiveFocus(Qt.TabFocusReason)
            mouseMove(gallery.hovered, 110, 11)
            wait(300)
            waitForRendering(gallery)
            const grab = grabImage(gallery)
            const g = gallery.focused.mapToItem(gallery, 200, 11)
            verify(probe.matches(grab, g.x, g.y, Theme.panelMuted), probe.mismatch(grab, g.x, g.y, Theme.panelMuted))
            grab.save(TestEnvironment.artifactPath("slider-progress-gallery-" + (dark ? "dark" : "light") + ".png"))
            mouseMove(testCase, 1, 1)
            gallery.destroy()
        }
    }
}
