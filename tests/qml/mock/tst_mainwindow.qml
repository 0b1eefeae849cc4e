import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The main window with its stand-in panels. Escape on the real window is pressed in tst_mainwindow_gl.
TestCase {
    id: tests
    name: "MainWindow"
    when: windowShown

    readonly property int desktopDark: 2
    property var window: null

    PixelProbe { id: probe }

    Component {
        id: mainComponent
        Main {
            property real lowestBodyHeight: Infinity
            Component.onCompleted: {
                const body = tests.findChild(this, "editorBody")
                lowestBodyHeight = body.height
                body.heightChanged.connect(() => lowestBodyHeight = Math.min(lowestBodyHeight, body.height))
            }
        }
    }

    function initTestCase() {
        // No layout question over the panels.
        EditorState._projectLayoutChosen = true
        window = mainComponent.createObject(tests)
        verify(window)
        tryVerify(() => window.visible && window.contentItem.height === 800)
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function part(name) {
        return findChild(window, name)
    }

    function layOut(w, h) {
        window.width = w
        window.height = h
        tryCompare(part("outerSplit"), "height", h - 54.4 - 12)
        waitForRendering(window.contentItem)
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        if (window.previewFullscreen)
            window.togglePreviewFullscreen()
        window.visibility = Window.Windowed
        layOut(1280, 800)
        mouseMove(window.contentItem, 5, 5)
    }

    function test_0_window() {
        compare(Qt.size(window.width, window.height), Qt.size(1280, 800))
        compare(Qt.size(window.minimumWidth, window.minimumHeight), Qt.size(900, 560))
        compare(window.title, "Quorbel Ornik")
        verify(Qt.colorEqual(window.color, Theme.appBackground))
        Theme.toggleDarkMode()
        verify(Qt.colorEqual(window.color, "#ffffff"))
        compare(window.previewFullscreen, false)
        compare(window._preFullscreenVisibility, Window.Windowed)
    }

    function test_creationAtSizeZeroIsQuiet() {
        failOnWarning(/.*/)
        const other = createTemporaryObject(mainComponent, tests)
        verify(other)
        waitForRendering(other.contentItem)
        verify(other.lowestBodyHeight >= 0, "body height " + other.lowestBodyHeight)
        compare(findChild(other, "editorBody").height, 800 - 54.4)
    }

    function test_sizeRules_data() {
        return [
            { tag: "900x560", w: 900, h: 560, H: 493.6, W: 876, topMin: 148.08, topMax: 419.56, timelineMin: 98.72,
              panelMins: [175.2, 262.8, 175.2] },
            { tag: "1280x800", w: 1280, h: 800, H: 733.6, W: 1256, topMin: 220.08, topMax: 623.56, timelineMin: 140,
              panelMins: [200, 320, 240] },
        ]
    }

    function test_sizeRules(row) {
        layOut(row.w, row.h)
        const outer = part("outerSplit")
        const inner = part("innerSplit")
        fuzzyCompare(outer.height, row.H, 1e-6)
        fuzzyCompare(inner.width, row.W, 1e-6)
        fuzzyCompare(inner.SplitView.minimumHeight, row.topMin, 1e-6)
        fuzzyCompare(inner.SplitView.maximumHeight, row.topMax, 1e-6)
        fuzzyCompare(inner.SplitView.preferredHeight, row.H / 2, 1e-6)
        fuzzyCompare(part("timelinePanel").SplitView.minimumHeight, row.timelineMin, 1e-6)
        const panels = [part("assetsPanel"), part("previewPanel"), part("propertiesPanel")]
        for (let i = 0; i < 3; ++i)
            fuzzyCompare(panels[i].SplitView.minimumWidth, row.panelMins[i], 1e-6)
        verify(panels[1].SplitView.fillWidth)
        compare(outer.x, 12)
        compare(outer.width, row.w - 24)
        compare(outer.spacing, 3)
        compare(inner.spacing, 3)
    }

    function test_nothingOverlapsAtTheMinimumSize() {
        layOut(900, 560)
        const names = ["editorHeader", "assetsPanel", "previewPanel", "propertiesPanel", "timelinePanel"]
        const rects = names.map(name => {
            const item = part(name)
            const p = item.mapToItem(null, 0, 0)
            verify(item.width > 0 && item.height > 0, name + " is empty")
            return { name: name, x: p.x, y: p.y, r: p.x + item.width, b: p.y + item.height }
        })
        for (let i = 0; i < rects.length; ++i) {
            const a = rects[i]
            verify(a.r <= 900 + 1e-6 && a.b <= 560 + 1e-6, a.name + " leaves the window")
            for (let j = i + 1; j < rects.length; ++j) {
                const b = rects[j]
                const overlap = a.x < b.r - 1e-6 && b.x < a.r - 1e-6 && a.y < b.b - 1e-6 && b.y < a.b - 1e-6
                verify(!overlap, a.name + " overlaps " + b.name)
            }
        }
    }

    function test_draggingTheOuterHandleKeepsTheBand_data() {
        return [
            { tag: "1280x800 up", w: 1280, h: 800, to: 0 },
            { tag: "1280x800 down", w: 1280, h: 800, to: 800 },
            { tag: "900x560 up", w: 900, h: 560, to: 0 },
            { tag: "900x560 down", w: 900, h: 560, to: 560 },
        ]
    }

    function test_draggingTheOuterHandleKeepsTheBand(row) {
        layOut(row.w, row.h)
        const handle = part("outerHandle")
        const inner = part("innerSplit")
        const timeline = part("timelinePanel")
        const H = part("outerSplit").height
        const start = handle.mapToItem(null, handle.width / 2, handle.height / 2)
        mousePress(window.contentItem, start.x, start.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(window.contentItem, start.x, start.y + (row.to - start.y) * step / 10)
        mouseRelease(window.contentItem, start.x, row.to)
        verify(inner.height >= 0.3 * H - 1e-6 && inner.height <= 0.85 * H + 1e-6, "top row " + inner.height + " of " + H)
        verify(timeline.height >= timeline.SplitView.minimumHeight - 1e-6, "timeline " + timeline.height)
        verify(Math.abs(inner.height - 0.5 * H) > 20, "the handle did not move")
    }

    function test_splitHandle_data() {
        return [
            { tag: "outer", name: "outerHandle", vertical: true },
            { tag: "inner", name: "innerHandle", vertical: false },
        ]
    }

    function test_splitHandle(row) {
        const handle = part(row.name)
        const split = part(row.vertical ? "outerSplit" : "innerSplit")
        const grip = findChild(handle, "grip")
        compare(row.vertical ? handle.height : handle.width, 6)
        compare(row.vertical ? handle.width : handle.height, row.vertical ? split.width : split.height)
        compare(findChild(handle, "cursorArea").cursorShape, row.vertical ? Qt.SplitVCursor : Qt.SplitHCursor)
        compare(findChild(handle, "cursorArea").acceptedButtons, Qt.NoButton)
        compare(Qt.size(grip.width, grip.height), row.vertical ? Qt.size(14, 2) : Qt.size(2, 14))
        verify(Qt.colorEqual(handle.color, "transparent"))
        compare(grip.opacity, 1)

        // The split view tracks its handles on hover moves inside it.
        const centre = handle.mapToItem(null, handle.width / 2, handle.height / 2)
        mouseMove(window.contentItem, centre.x - 1, centre.y - 1)
        mouseMove(window.contentItem, centre.x, centre.y)
        tryVerify(() => Qt.colorEqual(handle.color, Theme.panelBorder), 1000, "hovered " + handle.color)
        tryCompare(grip, "opacity", 0)
        mousePress(window.contentItem, centre.x, centre.y)
        tryVerify(() => Qt.colorEqual(handle.color, Theme.primary), 1000, "pressed " + handle.color)
        compare(grip.opacity, 0)
        mouseRelease(window.contentItem, centre.x, centre.y)
        mouseMove(window.contentItem, 5, 5)
        tryVerify(() => Qt.colorEqual(handle.color, "transparent"), 1000, "at rest " + handle.color)
        tryCompare(grip, "opacity", 1)
    }

    function test_fullscreenCollapsesAroundThePreview() {
        const preview = part("previewPanel")
        const panels = [part("editorHeader"), part("assetsPanel"), part("propertiesPanel"), part("timelinePanel")]
        const escape = part("fullscreenEscape")
        verify(!escape.enabled)
        window.togglePreviewFullscreen()
        compare(window.previewFullscreen, true)
        compare(preview.previewFullscreen, true)
        compare(window.visibility, Window.FullScreen)
        verify(escape.enabled)
        for (const panel of panels)
            verify(!panel.visible, panel.objectName + " still shown")
        const outer = part("outerSplit")
        tryCompare(outer, "height", window.height)
        compare(Qt.rect(outer.x, outer.y, outer.width, outer.height), Qt.rect(0, 0, window.width, window.height))
        tryCompare(part("innerSplit"), "height", outer.height)
        compare(part("innerSplit").SplitView.minimumHeight, outer.height)
        compare(preview.width, window.width)

        escape.activated()
        compare(window.previewFullscreen, false)
        compare(window.visibility, Window.Windowed)
        verify(!escape.enabled)
        for (const panel of panels)
            verify(panel.visible, panel.objectName + " still hidden")
        tryCompare(outer, "height", window.height - 54.4 - 12)
    }

    function test_leavingRestoresTheSavedVisibility_data() {
        return [
            { tag: "windowed", before: Window.Windowed },
            { tag: "maximized", before: Window.Maximized },
            { tag: "already full screen", before: Window.FullScreen },
        ]
    }

    function test_leavingRestoresTheSavedVisibility(row) {
        window.visibility = row.before
        compare(window.visibility, row.before)
        window.togglePreviewFullscreen()
        compare(window._preFullscreenVisibility, row.before)
        compare(window.visibility, Window.FullScreen)
        // The window manager leaving full screen by itself changes nothing of the layout.
        window.visibility = Window.Windowed
        compare(window.previewFullscreen, true)
        verify(!part("timelinePanel").visible)
        window.togglePreviewFullscreen()
        compare(window.visibility, row.before)
    }

    function test_previewRequestsTheSwitch() {
        const preview = part("previewPanel")
        preview.fullscreenRequested()
        compare(window.previewFullscreen, true)
        compare(preview.previewFullscreen, true)
        preview.fullscreenRequested()
        compare(window.previewFullscreen, false)
        compare(preview.previewFullscreen, false)
    }

    function test_panelWiring() {
        const assets = part("assetsPanel")
        const properties = part("propertiesPanel")
        const timeline = part("timelinePanel")
        const before = [assets, part("previewPanel"), properties, timeline, part("editorHeader")]
        compare(timeline.propertiesTab, "general")
        properties.activeTab = 2
        compare(timeline.propertiesTab, "transform")
        properties.browseEffectsRequested()
        compare(assets.activeTabId, "effects")
        properties.browseAudioEffectsRequested()
        compare(assets.activeTabId, "sounds")
        assets.showTab("nowhere")
        compare(assets.activeTabId, "sounds")

        window.togglePreviewFullscreen()
        window.togglePreviewFullscreen()
        const after = [assets, part("previewPanel"), properties, timeline, part("editorHeader")]
        for (let i = 0; i < before.length; ++i)
            verify(before[i] === after[i], before[i].objectName + " was made again")
        compare(assets.activeTabId, "sounds")
        compare(timeline.propertiesTab, "transform")
        properties.activeTab = 0
    }

    function test_toastHostLiesAboveEverything() {
        const host = part("toastHost")
        compare(Qt.size(host.width, host.height), Qt.size(window.width, window.height))
        compare(host.z, 1000)
        const id = Toasts.info("Project saved")
        const card = findChild(host, "toast" + id)
        verify(card)
        tryVerify(() => card.mapToItem(null, 0, card.height).y === window.height - 24, 1000,
                  "card bottom " + card.mapToItem(null, 0, card.height).y)
        Toasts.clear()
    }

    function test_panelBordersAreDrawn() {
        wait(200)
        const grab = grabImage(window.contentItem)
        for (const name of ["assetsPanel", "previewPanel", "propertiesPanel", "timelinePanel"]) {
            const item = part(name)
            const p = item.mapToItem(null, 0, item.height / 2)
            verify(probe.matches(grab, p.x, p.y, Theme.panelBorder), name + ": " + probe.mismatch(grab, p.x, p.y, Theme.panelBorder))
        }
        grab.save(TestEnvironment.artifactPath("main-window-mock.png"))
    }
}
