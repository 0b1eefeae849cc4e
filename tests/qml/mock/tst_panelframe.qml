import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "PanelFrame"
    when: windowShown
    visible: true
    width: 400
    height: 240

    readonly property int desktopDark: 2

    PixelProbe { id: probe }

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: "#204060"
    }

    QtObject {
        id: source
        signal ping()
    }

    Component {
        id: frameComponent
        PanelFrame {
            id: frame
            property bool timerFired: false
            property int pings: 0
            property alias filler: filler
            x: 40
            y: 40
            width: 200
            height: 120

            Rectangle {
                id: filler
                anchors.fill: parent
                color: "#ff0000"
            }
            Rectangle {
                x: 150
                y: 20
                width: 200
                height: 40
                color: "#00ff00"
            }
            Timer {
                interval: 10
                running: true
                onTriggered: frame.timerFired = true
            }
            Connections {
                target: source
                function onPing() { ++frame.pings }
            }
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function verifyPixel(image, x, y, colour) {
        verify(probe.matches(image, x, y, colour), probe.mismatch(image, x, y, colour))
    }

    function test_contentFillsTheFrameAndIsCutAtItsRectangle() {
        const frame = createTemporaryObject(frameComponent, testCase)
        compare(frame.filler.parent, frame.contentItem)
        compare(Qt.size(frame.contentItem.width, frame.contentItem.height), Qt.size(200, 120))
        compare(frame.radius, 5.6)
        compare(frame.border.width, 1)
        waitForRendering(frame)
        const grab = grabImage(testCase)
        verifyPixel(grab, 40, 100, "#ff0000")    // the left border is covered
        verifyPixel(grab, 40, 40, "#ff0000")     // the very corner: no rounded clip
        verifyPixel(grab, 239, 159, "#ff0000")
        verifyPixel(grab, 230, 70, "#00ff00")
        verifyPixel(grab, 241, 70, "#204060")    // cut at the frame's right edge
    }

    function test_nonVisualObjectsInsideRun() {
        const frame = createTemporaryObject(frameComponent, testCase)
        tryCompare(frame, "timerFired", true)
        source.ping()
        source.ping()
        compare(frame.pings, 2)
    }

    function test_paletteSwitchRecoloursAtOnce() {
        const frame = createTemporaryObject(frameComponent, testCase)
        verify(Qt.colorEqual(frame.color, "#1a1a1a"))
        verify(Qt.colorEqual(frame.border.color, "#2e2e2e"))
        Theme.toggleDarkMode()
        verify(Qt.colorEqual(frame.color, "#f9fafb"))
        verify(Qt.colorEqual(frame.border.color, "#dedede"))
    }
}
