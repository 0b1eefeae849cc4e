import QtQuick
import QtTest
import Ornik
import OrnikTest

// The progress bar, the ring (by pixel probes on grabs) and the large ring with its percentage.
TestCase {
    id: testCase
    name: "Progress"
    when: windowShown
    visible: true
    width: 480
    height: 320

    readonly property int desktopDark: 2

    Component { id: barComponent; ThemedProgressBar { x: 20; y: 20; width: 200 } }
    Component {
        id: ringHostComponent
        Rectangle {
            property alias ring: ring
            x: 20
            y: 60
            width: 120
            height: 120
            color: Theme.panelBackground
            CircularProgress { id: ring; x: 10; y: 10; size: 100; strokeWidth: 10 }
        }
    }
    Component { id: largeComponent; LabelledProgressRing { x: 20; y: 20 } }

    // Frames the window presents, counted from framesSince().
    property int frames: 0
    Connections {
        target: testCase.Window.window
        function onFrameSwapped() { testCase.frames++ }
    }

    PixelProbe { id: probe }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    // The colour on the middle of the stroke at `degrees` clockwise from 12 o'clock.
    function ringColourAt(host, degrees) {
        const image = grabImage(host)
        const a = degrees * Math.PI / 180
        const x = Math.round(10 + 50 + 45 * Math.sin(a))
        const y = Math.round(10 + 50 - 45 * Math.cos(a))
        return { image: image, x: x, y: y }
    }
    function verifyRing(host, degrees, colour) {
        const at = ringColourAt(host, degrees)
        verify(probe.matches(at.image, at.x, at.y, colour), degrees + "°: " + probe.mismatch(at.image, at.x, at.y, colour))
    }
    function ringHost(properties) {
        const host = createTemporaryObject(ringHostComponent, testCase)
        for (const key in properties)
            host.ring[key] = properties[key]
        return host
    }
    function arcOf(ring) {
        return findChild(ring, "arc")
    }
    // The frames the window presents in `ms`.
    function framesDuring(ms) {
        frames = 0
        wait(ms)
        return frames
    }

    function test_bar() {
        const bar = createTemporaryObject(barComponent, testCase)
        const fill = findChild(bar, "fill")
        compare(bar.height, 6)
        compare(bar.children[0].radius, 3)
        for (const row of [[0.25, 50], [-0.3, 0], [1.7, 200], [0.2, 40]]) {
            bar.value = row[0]
            tryCompare(fill, "width", row[1])
        }
        // Both a value change and a resize ease over 140 ms.
        for (const change of [() => { bar.value = 0.8 }, () => { bar.width = 100 }]) {
            const target = () => bar.width * 0.8
            change()
            verify(Math.abs(fill.width - target()) > 1, "fill jumped to " + fill.width)
            wait(60)
            verify(Math.abs(fill.width - target()) > 0.01, "fill at its target after 60 ms")
            tryVerify(() => Math.abs(fill.width - target()) < 0.01, 600)
        }
    }

    function test_ringDeterminate_data() {
        return [
            { tag: "0", value: 0, arc: [] },
            { tag: "-1", value: -1, arc: [] },
            { tag: "0.25", value: 0.25, arc: [10, 20, 45, 70] },
            { tag: "1", value: 1, arc: "all" },
            { tag: "1.5", value: 1.5, arc: "all" },
        ]
    }

    function test_ringDeterminate(row) {
        const host = ringHost({ value: row.value })
        tryCompare(host.ring, "value", row.value)
        wait(50)
        waitForRendering(host)
        for (const degrees of [10, 20, 45, 70, 100, 135, 190, 225, 280, 315, 350])
            verifyRing(host, degrees, row.arc === "all" || row.arc.indexOf(degrees) >= 0 ? Theme.primary : Theme.panelMuted)
        // Nothing drawn while at rest.
        compare(framesDuring(500), 0)
    }

    function test_ringSweepsToANewValue() {
        const host = ringHost({ value: 0.1 })
        tryCompare(host.ring, "value", 0.1)
        // The sweep is judged by its path: a busy machine may draw it in very few frames.
        const path = []
        host.ring.valueChanged.connect(() => path.push(host.ring.value))
        host.ring.value = 0.9
        verify(host.ring.value < 0.5, "value jumped")
        tryCompare(host.ring, "value", 0.9, 3000)
        verify(path.every((v, i) => v >= 0.1 && (i === 0 || v >= path[i - 1])), "sweep " + JSON.stringify(path))
    }

    function test_ringIndeterminate() {
        const host = ringHost({ value: 0.25 })
        tryCompare(host.ring, "value", 0.25)
        const arc = arcOf(host.ring)
        host.ring.indeterminate = true
        // A 108° arc from 12 o'clock at the start.
        verify(arc.spin < 40, "spin " + arc.spin)
        waitForRendering(host)
        const startSpin = arc.spin
        verifyRing(host, startSpin + 54, Theme.primary)
        verifyRing(host, startSpin + 200, Theme.panelMuted)

        // Clockwise, a turn every 1100 ms, whatever the value says.
        host.ring.value = 0.9
        compare(host.ring.value, 0.9)
        const t0 = Date.now()
        const s0 = arc.spin
        wait(300)
        const elapsed = Date.now() - t0
        const turned = (arc.spin - s0 + 360) % 360
        verify(Math.abs(turned - elapsed * 360 / 1100) < 60, "turned " + turned + "° in " + elapsed + " ms")
        tryVerify(() => arc.spin > 200, 1200)

        // Determinate again mid-turn: the arc starts at 12 o'clock.
        host.ring.value = 0.25
        host.ring.indeterminate = false
        waitForRendering(host)
        wait(50)
        verifyRing(host, 20, Theme.primary)
        verifyRing(host, 70, Theme.primary)
        verifyRing(host, 200, Theme.panelMuted)
        verifyRing(host, 330, Theme.panelMuted)
    }

    function test_ringInAHiddenParentDoesNotTurn() {
        const host = ringHost({ indeterminate: true })
        const arc = arcOf(host.ring)
        tryVerify(() => arc.spin > 100, 1200)
        host.visible = false
        const frozen = arc.spin
        wait(50) // a frame asked for by the last step of the turn may still land
        compare(framesDuring(500), 0)
        compare(arc.spin, frozen)
        host.visible = true
        verify(arc.spin < 40, "did not start again from 12 o'clock: " + arc.spin)
    }

    function test_largeRing_data() {
        return [
            { tag: "0.456", value: 0.456, text: "46%" },
            { tag: "0.125", value: 0.125, text: "13%" },
            { tag: "1.2", value: 1.2, text: "120%" },
            { tag: "0", value: 0, text: "0%" },
        ]
    }

    function test_largeRing(row) {
        const large = createTemporaryObject(largeComponent, testCase, { value: row.value })
        const label = findChild(large, "percentage")
        compare(label.text, row.text)
        compare(label.font.pixelSize, 14)
        verify(Qt.colorEqual(label.color, Theme.panelForeground))
        verify(label.visible)
    }

    function test_largeRingBehaviour() {
        const large = createTemporaryObject(largeComponent, testCase, { value: 0.3 })
        const ring = findChild(large, "ring")
        const label = findChild(large, "percentage")
        tryCompare(ring, "value", 0.3)
        large.value = 0.6
        compare(label.text, "60%")
        verify(ring.value < 0.5, "the arc did not ease")
        tryCompare(ring, "value", 0.6)

        large.indeterminate = true
        verify(!label.visible)
        verify(ring.indeterminate)
        large.indeterminate = false

        // Given a dialog's full width: centred, at the height ringSize.
        large.width = 400
        compare(large.height, 100)
        compare(ring.x, 150)
        compare(ring.y, 0)
        fuzzyCompare(label.x + label.width / 2, 200, 0.5)
        fuzzyCompare(label.y + label.height / 2, 50, 0.5)
        compare(Qt.size(large.implicitWidth, large.implicitHeight), Qt.size(100, 100))
    }
}
