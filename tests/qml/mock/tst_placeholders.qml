import QtQuick
import QtTest
import Ornik
import OrnikTest

// The empty state (sizes and parts) and the skeleton box (the sweep's running state and geometry).
TestCase {
    id: testCase
    name: "Placeholders"
    when: windowShown
    visible: true
    width: 800
    height: 480

    readonly property int desktopDark: 2

    Component { id: emptyComponent; EmptyState {} }
    Component { id: parentComponent; Item { width: 600; height: 400 } }
    Component { id: skeletonComponent; SkeletonBox { x: 20; y: 20; width: 200; height: 40 } }
    Component { id: spyComponent; SignalSpy { signalName: "actionTriggered" } }
    Component {
        id: withChildComponent
        EmptyState {
            property alias extra: extra
            title: "Your timeline is empty"
            Item { id: extra; objectName: "extra" }
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function empty(parentWidth, properties) {
        const host = parentWidth === null ? null
                   : createTemporaryObject(parentComponent, testCase, { width: parentWidth })
        return createTemporaryObject(emptyComponent, host, properties || {})
    }
    function part(e, name) {
        return findChild(e, name)
    }

    function test_sizes_data() {
        return [
            { tag: "nothing, not compact", width: 600, props: {}, height: 48 },
            { tag: "nothing, compact", width: 600, props: { compact: true }, height: 0 },
            { tag: "compact with a title", width: 600, props: { compact: true, title: "No audio" }, height: "title" },
            { tag: "tile and action", width: 600, props: { actionText: "Retry" }, height: 48 + 8 + 30 },
            { tag: "compact action alone", width: 600, props: { compact: true, actionText: "Retry" }, height: 30 },
            { tag: "parent 0 wide", width: 0, props: { title: "Title", hint: "Hint", actionText: "Go" }, height: 48 + 8 + 30 },
        ]
    }

    function test_sizes(row) {
        const e = empty(row.width, row.props)
        const expected = row.height === "title" ? part(e, "title").height : row.height
        compare(e.height, expected)
        compare(e.implicitHeight, expected)
        compare(e.width, row.width)
    }

    function test_actionComesAndGoes() {
        const e = empty(600, { title: "No effects yet" })
        const titleHeight = part(e, "title").height
        compare(e.height, 48 + 8 + titleHeight)
        e.actionText = "Browse effects"
        tryCompare(e, "height", 48 + 8 + titleHeight + 8 + 30)
        e.actionText = ""
        tryCompare(e, "height", 48 + 8 + titleHeight)
    }

    function test_placement() {
        const lone = empty(null)
        compare(lone.width, 260)
        compare(lone.implicitWidth, 260)
        compare(part(lone, "column").width, 260)

        const wide = empty(600, { title: "Nothing here" })
        const column = part(wide, "column")
        compare(column.width, 260)
        compare(column.x, 170)

        // Narrower than 260: texts wrap to the column; tile and button stick out equally.
        const narrow = empty(120, { title: "Nothing in this category", actionText: "Install audio effects" })
        const narrowColumn = part(narrow, "column")
        compare(narrowColumn.width, 120)
        verify(part(narrow, "title").lineCount > 1)
        const action = part(narrow, "action")
        verify(action.width > 120)
        fuzzyCompare(action.x + action.width / 2, 60, 0.5)
        compare(part(narrow, "tile").x, 36)

        // A caller height above the column's keeps the content at the top.
        const tall = empty(600, { title: "No media yet" })
        tall.height = 300
        compare(part(tall, "column").y, 0)
        compare(part(tall, "tile").y, 0)
    }

    function test_parts() {
        const e = empty(600, { title: "No effects yet", hint: "Drag a preset here.", actionText: "Browse" })
        const tile = part(e, "tile")
        compare(Qt.size(tile.width, tile.height), Qt.size(48, 48))
        compare(tile.radius, 10.4)
        verify(Qt.colorEqual(tile.color, Theme.panelAccent))
        const glyph = part(e, "tileGlyph")
        compare(glyph.glyph, "info")
        compare(glyph.iconSize, 22)
        verify(Qt.colorEqual(glyph.iconColor, Theme.mutedForeground))
        const title = part(e, "title")
        compare(title.font.pixelSize, 12)
        compare(title.font.weight, Font.Medium)
        verify(Qt.colorEqual(title.color, Theme.panelForeground))
        compare(title.horizontalAlignment, Text.AlignHCenter)
        compare(title.wrapMode, Text.WordWrap)
        const hint = part(e, "hint")
        compare(hint.font.pixelSize, 11)
        verify(Qt.colorEqual(hint.color, Theme.mutedForeground))
        e.glyph = ""
        compare(glyph.glyph, "")
        verify(tile.visible)

        const spy = createTemporaryObject(spyComponent, testCase, { target: e })
        mouseClick(part(e, "action"))
        compare(spy.count, 1)
        mouseClick(part(e, "action"))
        compare(spy.count, 2)
        verify(e.visible)
        compare(e.actionText, "Browse")

        const withChild = createTemporaryObject(withChildComponent, testCase)
        verify(withChild.extra.parent === withChild)
    }

    function test_sweepRunsOnlyWhenItShows() {
        const host = createTemporaryObject(parentComponent, testCase)
        const box = skeletonComponent.createObject(host)
        const sweep = box._sweep
        verify(sweep.running)
        compare(sweep.from, -80)
        compare(sweep.to, 280)
        compare(sweep.duration, 1200)
        compare(sweep.easing.type, Easing.InOutQuad)
        verify(sweep.loops < 0, "the sweep does not repeat without end")

        box.animated = false
        verify(!sweep.running)
        box.animated = true
        verify(sweep.running)
        host.visible = false
        verify(!sweep.running, "runs inside a hidden parent")
        host.visible = true
        verify(sweep.running)
        box.width = 0
        verify(!sweep.running, "runs at width 0")
        box.width = 100
        verify(sweep.running)
        compare(sweep.to, 180)
        box.height = 0
        verify(sweep.running, "stopped at height 0")
    }

    function test_box() {
        const box = createTemporaryObject(skeletonComponent, testCase)
        const band = findChild(box, "shimmer")
        verify(Qt.colorEqual(box.color, "#242424"))
        compare(box.radius, 5.6)
        verify(box.clip)
        compare(band.width, 80)
        compare(band.height, 80)
        compare(band.rotation, 18)
        compare(band.opacity, 0.55)
        compare(band.gradient.orientation, Gradient.Horizontal)
        const stops = band.gradient.stops
        compare(stops.length, 3)
        verify(Qt.colorEqual(stops[1].color, Theme.skeletonHighlight))
        verify(Qt.colorEqual(stops[0].color, "transparent") && Qt.colorEqual(stops[2].color, "transparent"))
        Theme.toggleDarkMode()
        verify(Qt.colorEqual(box.color, "#e8e8e8"))
        verify(Qt.colorEqual(stops[1].color, "#f5f5f5"))
        verify(box._sweep.running)

        // A sweep that stops leaves the band where it was; a frozen box from the start rests at 0.
        // The animator runs on the render thread and may start a few frames late on a busy machine,
        // so each try restarts it from the left and lets it sweep a while before stopping it.
        let moved = false
        for (let attempt = 0; attempt < 10 && !moved; ++attempt) {
            box.animated = true
            waitForRendering(box)
            wait(300)
            box.animated = false
            moved = band.x > -80
        }
        verify(moved, "band x " + band.x)
        const frozen = createTemporaryObject(skeletonComponent, testCase, { animated: false })
        wait(100)
        compare(findChild(frozen, "shimmer").x, 0)
    }
}
