import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "AppScrollBar"
    when: windowShown
    visible: true
    width: 400
    height: 300

    Component {
        id: viewComponent
        ListView {
            id: view
            property alias bar: bar
            property int rows: 60
            x: 20
            y: 20
            width: 200
            height: 200
            model: rows
            delegate: Rectangle { width: view.width; height: 30; color: index % 2 ? "#303030" : "#404040" }
            ScrollBar.vertical: AppScrollBar { id: bar }
        }
    }

    function view(properties) {
        const v = createTemporaryObject(viewComponent, testCase, properties || {})
        waitForRendering(v)
        return v
    }

    function startMoving(v) {
        v.flick(0, v.contentY > v.contentHeight / 2 ? 1500 : -1500)
        tryVerify(() => v.moving)
    }

    function test_metrics() {
        const v = view()
        const bar = v.bar
        compare(bar.padding, 2)
        compare(bar.contentItem.implicitWidth, 8)
        compare(bar.width, 12)
        compare(bar.contentItem.radius, 4)
        // The handle stands out from the panels it is drawn over.
        verify(Qt.colorEqual(bar.contentItem.color, Theme.mutedForeground))
        compare(bar.background.opacity, 0)
        bar.policy = ScrollBar.AlwaysOn
        compare(bar.background.opacity, 0.2)
        verify(Qt.colorEqual(bar.background.color, Theme.panelBorder))
        bar.policy = ScrollBar.AsNeeded
        compare(bar.background.opacity, 0)

        mousePress(bar, 6, bar.contentItem.y + 10)
        verify(bar.pressed)
        verify(Qt.colorEqual(bar.contentItem.color, Theme.panelForeground))
        mouseRelease(bar, 6, bar.contentItem.y + 10)
        verify(Qt.colorEqual(bar.contentItem.color, Theme.mutedForeground))

        bar.interactive = false
        compare(bar.contentItem.implicitWidth, 2)
        compare(bar.width, 6)
        compare(bar.contentItem.radius, 1)
    }

    function test_showsWhileMovingAndFadesAfter() {
        const v = view()
        const handle = v.bar.contentItem
        compare(handle.opacity, 0)
        startMoving(v)
        compare(handle.opacity, 0.85)
        v.cancelFlick()
        tryVerify(() => !v.moving)
        const stopped = Date.now()
        wait(300 - (Date.now() - stopped))
        compare(handle.opacity, 0.85)
        tryVerify(() => handle.opacity === 0, 3000)
        // The pause and the fade take 650 ms; a loaded machine may draw the last frame late, never early.
        const faded = Date.now() - stopped
        verify(faded >= 600 && faded <= 2000, "faded after " + faded + " ms")

        // Moving again in the pause or the fade snaps back.
        for (const delay of [200, 530]) {
            startMoving(v)
            v.cancelFlick()
            tryVerify(() => !v.moving)
            wait(delay)
            startMoving(v)
            compare(handle.opacity, 0.85)
            v.cancelFlick()
            tryVerify(() => handle.opacity === 0, 1500)
        }

        mouseMove(v.bar, 6, v.bar.height / 2)
        tryVerify(() => v.bar.hovered)
        compare(handle.opacity, 0.85)
        mouseMove(testCase, 390, 290)
        tryVerify(() => handle.opacity === 0, 1500)
    }

    function test_fittingContentNeverShows() {
        const v = view({ rows: 3 })
        const handle = v.bar.contentItem
        compare(v.bar.size, 1)
        mousePress(v, 100, 50)
        for (let y = 60; y <= 160; y += 20)
            mouseMove(v, 100, y)
        tryVerify(() => v.moving || v.dragging)
        compare(handle.opacity, 0)
        compare(v.bar.background.opacity, 0)
        mouseRelease(v, 100, 160)
    }

    function test_alwaysOnNeverFades() {
        const v = view()
        v.bar.policy = ScrollBar.AlwaysOn
        compare(v.bar.contentItem.opacity, 0.85)
        startMoving(v)
        v.cancelFlick()
        wait(900)
        compare(v.bar.contentItem.opacity, 0.85)
        compare(v.bar.background.opacity, 0.2)
    }
}
