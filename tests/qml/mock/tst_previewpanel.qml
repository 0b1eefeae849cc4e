import QtQuick
import QtTest
import Ornik
import OrnikTest

// The preview panel on the mock controller and engine: canvas geometry, zoom about a point, timecodes,
// the feeding of the engine, guides, the no-frame note, the scrub bar and the hosted tools.
TestCase {
    id: testCase
    name: "PreviewPanel"
    when: windowShown
    visible: true
    width: 1000
    height: 600

    // When at or above 0, the mock controller's playhead is clamped to it, as the real one clamps to
    // the project duration.
    property real playheadLimit: -1

    PixelProbe { id: probe }

    Connections {
        target: EditorState
        function onPlayheadSecondsChanged() {
            if (testCase.playheadLimit >= 0 && EditorState.playheadSeconds > testCase.playheadLimit)
                EditorState.playheadSeconds = testCase.playheadLimit
        }
    }

    Component {
        id: panelComponent
        PreviewPanel {}
    }

    function init() {
        Object.assign(EditorState._untracked, { projectWidth: 1920, projectHeight: 1080, projectFps: 30, activeAudioClip: {} })
        EditorState.tracksChanged()
        EditorState._durationSeconds = 0
        EditorState.playing = false
        EditorState.playheadSeconds = 0
        EditorState.canvasCropMode = false
        EditorState.guidesEnabled = false
        EditorState.guideType = "thirds"
        EditorState.playback._hasFrame = false
        EditorState.playback._previewTextureId = 0
        EditorState.playback._previewTextureSize = Qt.size(-1, -1)
        EditorState.playback._calls = []
        playheadLimit = -1
    }

    // The panel size whose viewport is `w` x `h`: the viewport is inset on every side, and the toolbar
    // (and in full screen the scrub bar) takes its height below.
    function panelSizeFor(w, h, fullscreen) {
        return { width: w + 2 * Theme.spacingLg,
                 height: h + 2 * Theme.spacingLg + toolbarHeight() + (fullscreen ? Theme.controlHeight : 0) }
    }

    function toolbarHeight() {
        return Theme.previewToolbarPaddingTop + Theme.previewToolbarPaddingBottom + Theme.iconButtonSize
    }

    function makePanel(viewportWidth, viewportHeight, properties) {
        const props = Object.assign(panelSizeFor(viewportWidth, viewportHeight,
                                                 properties && properties.previewFullscreen), properties || {})
        const panel = createTemporaryObject(panelComponent, testCase, props)
        verify(panel)
        compare(part(panel, "viewport").width, viewportWidth)
        compare(part(panel, "viewport").height, viewportHeight)
        return panel
    }

    function part(panel, name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function engineCalls(name) {
        return EditorState.playback._calls.filter(call => call.name === name)
    }

    function fuzzy(actual, expected, what) {
        fuzzyCompare(actual, expected, 0.05, what)
    }

    function compareRect(item, rect) {
        fuzzy(item.width, rect[0], "width")
        fuzzy(item.height, rect[1], "height")
        fuzzy(item.x, rect[2], "x")
        fuzzy(item.y, rect[3], "y")
    }

    function test_geometry_data() {
        return [
            { tag: "fit", project: [1920, 1080], fit: true, crop: false, canvas: [711.1, 400, 44.4, 0] },
            { tag: "fit, crop mode", project: [1920, 1080], fit: true, crop: true, canvas: [512, 288, 144, 56] },
            { tag: "fill covers the viewport", project: [1920, 1080], fit: false, crop: false, canvas: [800, 450, 0, -25] },
            { tag: "fill, narrow project", project: [1080, 1920], fit: false, crop: false, canvas: [800, 1422.2, 0, -511.1] },
            { tag: "portrait fit", project: [1080, 1920], fit: true, crop: false, canvas: [225, 400, 287.5, 0] },
            { tag: "no project size", project: [0, 0], fit: true, crop: false, canvas: [711.1, 400, 44.4, 0] },
            { tag: "no project height", project: [1920, 0], fit: true, crop: false, canvas: [711.1, 400, 44.4, 0] },
        ]
    }

    function test_geometry(row) {
        EditorState._untracked.projectWidth = row.project[0]
        EditorState._untracked.projectHeight = row.project[1]
        EditorState.tracksChanged()
        const panel = makePanel(800, 400)
        const viewport = part(panel, "viewport")
        if (row.project[0] <= 0 || row.project[1] <= 0)
            fuzzyCompare(viewport.aspect, 16 / 9, 1e-9)
        viewport.fitMode = row.fit
        EditorState.canvasCropMode = row.crop
        tryCompare(viewport, "cropZoom", row.crop ? 0.72 : 1.0)
        compareRect(part(panel, "canvasRect"), row.canvas)
        // The picture fills the canvas and the transform tool lies exactly over it.
        compareRect(part(panel, "preview"), [row.canvas[0], row.canvas[1], 0, 0])
        compareRect(part(panel, "transformOverlay"), row.canvas)
    }

    function test_aspectFollowsTracksChanged() {
        const panel = makePanel(800, 400)
        const viewport = part(panel, "viewport")
        EditorState._untracked.projectWidth = 1080
        EditorState._untracked.projectHeight = 1920
        fuzzyCompare(viewport.aspect, 16 / 9, 1e-9)
        EditorState.tracksChanged()
        fuzzyCompare(viewport.aspect, 1080 / 1920, 1e-9)
        compareRect(part(panel, "canvasRect"), [225, 400, 287.5, 0])
    }

    function cropModePanel() {
        const panel = makePanel(800, 400)
        EditorState.canvasCropMode = true
        tryCompare(part(panel, "viewport"), "cropZoom", 0.72)
        return panel
    }

    function test_zoomAtKeepsThePointUnderTheCursor() {
        const panel = cropModePanel()
        const viewport = part(panel, "viewport")
        const canvas = part(panel, "canvasRect")
        viewport.zoomAt(144, 56, 1.15)
        fuzzyCompare(viewport.userZoom, 1.15, 1e-9)
        compareRect(canvas, [588.8, 331.2, 144, 56])
        fuzzy(viewport.panX, 38.4)
        fuzzy(viewport.panY, 21.6)

        viewport.resetView()
        compare(viewport.userZoom, 1)
        compare(viewport.panX, 0)
        compare(viewport.panY, 0)
        compareRect(canvas, [512, 288, 144, 56])

        viewport.zoomAt(400, 200, 1.15)
        compareRect(canvas, [588.8, 331.2, 105.6, 34.4])
        compare(viewport.panX, 0)
        compare(viewport.panY, 0)
    }

    function test_zoomLimits_data() {
        return [
            { tag: "step up to the upper limit", start: 11, factor: 1.15, zoom: 12, moves: true },
            { tag: "step up at the upper limit", start: 12, factor: 1.15, zoom: 12, moves: false },
            { tag: "step down at the lower limit", start: 0.25, factor: 1 / 1.15, zoom: 0.25, moves: false },
            { tag: "step down to the lower limit", start: 0.26, factor: 1 / 1.15, zoom: 0.25, moves: true },
        ]
    }

    function test_zoomLimits(row) {
        const panel = cropModePanel()
        const viewport = part(panel, "viewport")
        viewport.userZoom = row.start
        viewport.panX = 10
        viewport.panY = -5
        viewport.zoomAt(200, 100, row.factor)
        fuzzyCompare(viewport.userZoom, row.zoom, 1e-9)
        if (row.moves) {
            // The canvas point under (200, 100) stays under it.
            const canvas = part(panel, "canvasRect")
            const before = { w: 512 * row.start, h: 288 * row.start }
            const fx = (200 - ((800 - before.w) / 2 + 10)) / before.w
            const fy = (100 - ((400 - before.h) / 2 - 5)) / before.h
            fuzzy(canvas.x + fx * canvas.width, 200)
            fuzzy(canvas.y + fy * canvas.height, 100)
        } else {
            compare(viewport.panX, 10)
            compare(viewport.panY, -5)
        }
    }

    function test_zoomAtOnAnEmptyCanvasUsesTheCentre() {
        const panel = makePanel(0, 0)
        const viewport = part(panel, "viewport")
        viewport.zoomAt(10, 5, 1.15)
        fuzzyCompare(viewport.userZoom, 1.15, 1e-9)
        compare(viewport.panX, 10)
        compare(viewport.panY, 5)
    }

    function test_formatTimecode_data() {
        return [
            { tag: "zero", seconds: 0, fps: 30, text: "00:00:00:00" },
            { tag: "hours, minutes, seconds, frames", seconds: 3725.5, fps: 30, text: "01:02:05:15" },
            { tag: "half a frame rounds up", seconds: 1 / 60, fps: 30, text: "00:00:00:01" },
            { tag: "beyond 99 hours", seconds: 360000, fps: 30, text: "100:00:00:00" },
            { tag: "rounds into the next minute", seconds: 59.99, fps: 25, text: "00:01:00:00" },
            { tag: "rounds into the next second", seconds: 1.99, fps: 24, text: "00:00:02:00" },
            { tag: "no frame rate counts as 30", seconds: 1.5, fps: 0, text: "00:00:01:15" },
        ]
    }

    function test_formatTimecode(row) {
        const panel = makePanel(800, 400)
        EditorState._untracked.projectFps = row.fps
        EditorState.tracksChanged()
        compare(panel.projectFps, row.fps > 0 ? row.fps : 30)
        compare(panel.formatTimecode(row.seconds), row.text)
    }

    function test_frameRequests() {
        makePanel(800, 400)
        compare(engineCalls("refreshFrame").length, 1, "at creation")
        const steps = [
            { what: "a paused playhead change", step: () => { EditorState.playheadSeconds = 1 }, refreshes: 1 },
            { what: "playback starts", step: () => { EditorState.playing = true }, refreshes: 0 },
            { what: "a playhead change while playing", step: () => { EditorState.playheadSeconds = 2 }, refreshes: 0 },
            { what: "tracksChanged while playing", step: () => EditorState.tracksChanged(), refreshes: 1 },
            { what: "playback stops", step: () => { EditorState.playing = false }, refreshes: 1 },
        ]
        for (const s of steps) {
            EditorState.playback._calls = []
            s.step()
            compare(engineCalls("refreshFrame").length, s.refreshes, s.what)
        }
    }

    function test_renderSize() {
        const panel = makePanel(800, 400)
        const sizes = () => engineCalls("setPreviewRenderSize").map(call => call.args)
        compare(sizes()[sizes().length - 1], [711, 400], "at creation")

        EditorState.playback._calls = []
        panel.height += 100
        compare(sizes()[sizes().length - 1], [800, 450], "on a resize")

        EditorState.playback._calls = []
        const viewport = part(panel, "viewport")
        let steps = 0
        viewport.cropZoomChanged.connect(() => ++steps)
        EditorState.canvasCropMode = true
        tryCompare(viewport, "cropZoom", 0.72)
        verify(sizes().length >= steps + 1,
               steps + " steps of the crop animation, sizes sent: " + JSON.stringify(sizes()))
        compare(sizes()[sizes().length - 1], [576, 324])
        for (const size of sizes()) {
            verify(Number.isInteger(size[0]) && Number.isInteger(size[1]), JSON.stringify(size))
            verify(size[0] >= 576 && size[0] <= 800, JSON.stringify(size))
        }
    }

    function test_newFrameCopiesSizeThenId() {
        const panel = makePanel(800, 400)
        const preview = part(panel, "preview")
        compare(preview.textureId, 0)
        const seen = []
        const record = () => seen.push({ id: preview.textureId, size: preview.textureSize })
        preview.frameChanged.connect(record)
        EditorState.playback._previewTextureSize = Qt.size(640, 360)
        EditorState.playback._previewTextureId = 7
        preview.frameChanged.disconnect(record)
        compare(preview.textureId, 7)
        compare(preview.textureSize, Qt.size(640, 360))
        compare(seen.length, 2)
        compare(seen[0].id, 0, "the size comes first")
        compare(seen[0].size, Qt.size(640, 360))
    }

    // The window's picture with the place of `item` in it: TestCase.grabImage crops at the item's
    // position in its parent, which is not its place in the window for a nested item.
    function grabInWindow(item) {
        waitForRendering(item)
        const origin = item.mapToItem(testCase, 0, 0)
        return { image: grabImage(testCase), x: Math.round(origin.x), y: Math.round(origin.y),
                 width: Math.round(item.width), height: Math.round(item.height) }
    }

    function matches(grab, x, y, colour) {
        return probe.matches(grab.image, grab.x + x, grab.y + y, colour)
    }

    // Columns of row `y` (or rows of column `x`) of the grabbed item whose pixel is `colour`, edges
    // left out.
    function matchingAlongRow(grab, y, colour) {
        const found = []
        for (let x = 1; x < grab.width - 1; ++x) {
            if (matches(grab, x, y, colour))
                found.push(x)
        }
        return found
    }

    function matchingAlongColumn(grab, x, colour) {
        const found = []
        for (let y = 1; y < grab.height - 1; ++y) {
            if (matches(grab, x, y, colour))
                found.push(y)
        }
        return found
    }

    // A translucent white guide as it shows over the black letterbox.
    function onBlack(colour) {
        return Qt.rgba(colour.a, colour.a, colour.a, 1)
    }

    function test_guides_data() {
        return [
            { tag: "thirds", type: "thirds", enabled: true, rowY: 50, colX: 100,
              medium: { row: [200, 400], col: [100, 200] }, weak: { row: [], col: [] } },
            { tag: "crosshair", type: "crosshair", enabled: true, rowY: 75, colX: 100,
              medium: { row: [300], col: [150] }, weak: { row: [], col: [] } },
            { tag: "safe areas", type: "safe", enabled: true, rowY: 150, colX: 300,
              medium: { row: [30, 569], col: [15, 284] }, weak: { row: [15, 584], col: null } },
            { tag: "another type", type: "grid", enabled: true, rowY: 150, colX: 300,
              medium: { row: [], col: [] }, weak: { row: [], col: [] } },
            { tag: "guides off", type: "thirds", enabled: false, rowY: 50, colX: 100,
              medium: { row: [], col: [] }, weak: { row: [], col: [] } },
        ]
    }

    function test_guides(row) {
        EditorState._untracked.projectWidth = 600
        EditorState._untracked.projectHeight = 300
        EditorState.tracksChanged()
        EditorState.playback._hasFrame = true
        EditorState.guideType = row.type
        EditorState.guidesEnabled = row.enabled
        const panel = makePanel(600, 300)
        const canvas = part(panel, "canvasRect")
        compareRect(canvas, [600, 300, 0, 0])
        tryCompare(part(panel, "noFrameNote"), "visible", false)
        const grab = grabInWindow(canvas)
        const medium = onBlack(Theme.guideMedium)
        const weak = onBlack(Theme.guideWeak)
        compare(matchingAlongRow(grab, row.rowY, medium), row.medium.row, "medium along the row")
        compare(matchingAlongColumn(grab, row.colX, medium), row.medium.col, "medium along the column")
        compare(matchingAlongRow(grab, row.rowY, weak), row.weak.row, "weak along the row")
        // The outer safe rectangle's top and bottom lie on half pixels (7.5 and 292.5).
        const weakColumn = matchingAlongColumn(grab, row.colX, weak)
        if (row.weak.col === null)
            compare(weakColumn.length, 2, JSON.stringify(weakColumn))
        else
            compare(weakColumn, row.weak.col, "weak along the column")
        if (row.type === "thirds" && row.enabled)
            grab.image.save(TestEnvironment.artifactPath("preview-guides-thirds.png"))
    }

    function test_noFrameNote_data() {
        return [
            { tag: "no audio clip", clip: {}, text: "No clip at the current time" },
            { tag: "audio clip without a path", clip: { path: "" }, text: "No clip at the current time" },
            { tag: "audio clip", clip: { path: "/media/tone.wav" }, text: "Audio only" },
        ]
    }

    function test_noFrameNote(row) {
        EditorState._untracked.activeAudioClip = row.clip
        const panel = makePanel(800, 400)
        const note = part(panel, "noFrameNote")
        const canvas = part(panel, "canvasRect")
        compare(note.text, row.text)
        compare(note.opacity, 1)
        verify(note.visible)
        verify(noteDrawsSomething(grabInWindow(canvas), note), "the note shows")

        EditorState.playback._hasFrame = true
        verify(note.opacity > 0, "fades, does not pop")
        verify(note.visible)
        tryCompare(note, "opacity", 0, 2 * Theme.durationBase + 1000)
        verify(!note.visible)
        verify(!noteDrawsSomething(grabInWindow(canvas), note), "nothing is left of the note")
    }

    // Whether any pixel of the note's rectangle differs from the letterbox colour.
    function noteDrawsSomething(grab, note) {
        for (let y = Math.floor(note.y); y < note.y + note.height; ++y) {
            for (let x = Math.floor(note.x); x < note.x + note.width; ++x) {
                if (!matches(grab, x, y, Theme.overlayColor))
                    return true
            }
        }
        return false
    }

    function test_scrubBarSize() {
        EditorState._durationSeconds = 0
        const panel = makePanel(800, 400)
        const scrubBar = part(panel, "scrubBar")
        const slider = part(panel, "scrubSlider")
        compare(scrubBar.height, 0)
        compare(part(panel, "viewportOuter").height, panel.height - toolbarHeight())
        compare(slider.from, 0)
        compare(slider.to, 0.001)
        EditorState._durationSeconds = 12.5
        compare(slider.to, 12.5)

        panel.previewFullscreen = true
        compare(scrubBar.height, Theme.controlHeight)
        verify(scrubBar.visible)
        compare(part(panel, "viewportOuter").height, panel.height - toolbarHeight() - Theme.controlHeight)
        compare(slider.valueFormatter(3725.5), "01:02:05:15")
    }

    function test_scrubDrag_data() {
        return [
            { tag: "within the project", limit: -1 },
            { tag: "clamped by the controller", limit: 5 },
        ]
    }

    function test_scrubDrag(row) {
        EditorState._durationSeconds = 10
        const panel = makePanel(800, 400, { previewFullscreen: true })
        const slider = part(panel, "scrubSlider")
        // A start near 2 s whose handle centre lies on a whole pixel, where the press lands.
        const travel = slider.availableWidth - slider.handle.width
        const handleX = Math.round(slider.leftPadding + 0.2 * travel + slider.handle.width / 2)
        const start = 10 * (handleX - slider.leftPadding - slider.handle.width / 2) / travel
        EditorState.playheadSeconds = start
        fuzzyCompare(slider.value, start, 1e-9)
        // The handle glides to its place.
        tryCompare(slider.handle, "x", slider.leftPadding + slider.visualPosition * travel)
        playheadLimit = row.limit

        const y = slider.height / 2
        const pressValues = []
        const recordValue = () => pressValues.push(slider.value)
        slider.valueChanged.connect(recordValue)
        mousePress(slider, handleX, y)
        slider.valueChanged.disconnect(recordValue)
        verify(slider.pressed)
        verify(pressValues.every(v => Math.abs(v - start) < 1e-6), "no jump at the press: " + JSON.stringify(pressValues))
        fuzzyCompare(slider.value, start, 1e-6, "pressing does not move the handle")
        compare(EditorState.playheadSeconds, start, "pressing does not seek")

        const writes = []
        const record = () => writes.push(EditorState.playheadSeconds)
        EditorState.playheadSecondsChanged.connect(record)
        const stepPx = travel / 10
        for (let i = 1; i <= 6; ++i) {
            mouseMove(slider, handleX + i * stepPx, y)
            fuzzyCompare(slider.value, start + i, 0.02, "the handle follows the pointer")
            fuzzyCompare(EditorState.playheadSeconds, row.limit >= 0 ? Math.min(row.limit, slider.value) : slider.value,
                         1e-9, "each move seeks")
        }
        EditorState.playheadSecondsChanged.disconnect(record)
        verify(writes.length >= 3, "continuous seeking: " + JSON.stringify(writes))

        const held = slider.value
        playheadLimit = -1
        EditorState.playheadSeconds = 1
        compare(slider.value, held, "playhead changes do not move a held handle")
        playheadLimit = row.limit
        EditorState.playheadSeconds = held

        mouseRelease(slider, handleX + 6 * stepPx, y)
        verify(!slider.pressed)
        fuzzyCompare(slider.value, EditorState.playheadSeconds, 1e-9, "the handle takes up the playhead")
        if (row.limit >= 0)
            compare(slider.value, row.limit)
        playheadLimit = -1
        EditorState.playheadSeconds = 0.5
        fuzzyCompare(slider.value, 0.5, 1e-9, "and follows it again")
    }

    function test_hostedTools_data() {
        return [
            { tag: "paused", playing: false, width: 1920, crop: false, transform: true },
            { tag: "playing", playing: true, width: 1920, crop: false, transform: false },
            { tag: "no project width", playing: false, width: 0, crop: false, transform: false },
            { tag: "crop mode", playing: false, width: 1920, crop: true, transform: false },
            { tag: "playing in crop mode", playing: true, width: 1920, crop: true, transform: false },
        ]
    }

    function test_hostedTools(row) {
        const panel = makePanel(800, 400)
        const viewport = part(panel, "viewport")
        const transform = part(panel, "transformOverlay")
        const crop = part(panel, "cropOverlay")
        const toolbar = part(panel, "toolbar")
        compare(transform.z, 100)
        compare(crop.z, 200)
        // The crop tool shows this viewport's view and its requests reach this viewport.
        viewport.userZoom = 2
        viewport.panX = 5
        viewport.panY = -3
        compare([crop.viewZoom, crop.viewPanX, crop.viewPanY], [2, 5, -3])
        crop.viewPanRequested(1, 2)
        compare([viewport.panX, viewport.panY], [6, -1])
        crop.viewZoomRequested(400, 200, 1.15)
        fuzzyCompare(viewport.userZoom, 2.3, 1e-9)
        crop.viewResetRequested()
        compare([viewport.userZoom, viewport.panX, viewport.panY], [1, 0, 0])
        verify(crop.previewCanvas === part(panel, "canvasRect"))
        // The toolbar shows this viewport's Fit/Fill and its request reaches this viewport.
        viewport.fitMode = false
        verify(!toolbar.fitMode)
        toolbar.fitModeRequested(true)
        verify(viewport.fitMode)
        compare(crop.width, viewport.width)
        compare(crop.height, viewport.height)

        EditorState.playing = row.playing
        EditorState.canvasCropMode = row.crop
        EditorState._untracked.projectWidth = row.width
        EditorState.tracksChanged()
        compare(transform.visible, row.transform)
        compare(crop.visible, row.crop)
        compare(crop.enabled, row.crop)

        EditorState.playing = false
        EditorState.canvasCropMode = false
        EditorState._untracked.projectWidth = 1920
        EditorState.tracksChanged()
        verify(transform.visible, "returns when playback and cropping have ended")
        verify(!crop.visible && !crop.enabled)
    }
}
