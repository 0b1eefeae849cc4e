import QtQuick
import QtTest
import Ornik
import OrnikTest

// The timeline clip item on mock tracks: geometry, layers by track type, texts, body states, fade
// ramps, the waveform slice, and the pointer: selection, move drag with followers, context menu, trim
// zones, fade dots and the trim cursor, judged by the mock's call log.
TestCase {
    id: testCase
    name: "TimelineClipItem"
    when: windowShown
    visible: true
    width: 1400
    height: 420

    readonly property int desktopDark: 2

    PixelProbe { id: probe }

    // Runs after every recorded call while set.
    property var callObserver: null
    Connections {
        target: EditorState
        function on_CallsChanged() {
            if (testCase.callObserver)
                testCase.callObserver()
        }
    }

    Component {
        id: geometryComponent
        TimelineGeometry {}
    }

    Component {
        id: panelComponent
        TimelinePanel {
            width: 1330
            height: 400
        }
    }

    function init() {
        callObserver = null
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._tracks = []
        EditorState._durationSeconds = 60
        EditorState.playheadSeconds = 0
        EditorState.snapEnabled = true
        EditorState._selection = []
        EditorState._separateAudioAvailable = false
        EditorState._unlinkAvailable = false
        EditorState._waveformLevels = []
        EditorState._calls = []
        mouseMove(testCase, 1395, 415)
    }

    function makePanel(tracks, zoom) {
        EditorState._tracks = tracks
        const panel = createTemporaryObject(panelComponent, testCase, { zoom: zoom || 1 })
        verify(panel)
        waitForRendering(panel)
        return panel
    }

    function clip(start, duration, extra) {
        return Object.assign({ start: start, duration: duration, name: "Clip", kind: "video" }, extra || {})
    }

    function track(type, clips, extra) {
        return Object.assign({ type: type, heightScale: 1, clips: clips }, extra || {})
    }

    function item(panel, trackIndex, clipIndex) {
        const row = findChild(panel, "trackRows").itemAt(trackIndex)
        return findChild(row, "clipRepeater").itemAt(clipIndex)
    }

    function part(parentItem, name) {
        const found = findChild(parentItem, name)
        verify(found, name)
        return found
    }

    // Whether the part shows; a part the item does not show it does not make.
    function shows(parentItem, name) {
        const found = findChild(parentItem, name)
        return found !== null && found.visible
    }

    function select(pairs) {
        EditorState._selection = pairs.map(p => ({ track: p[0], clip: p[1] }))
    }

    // A menu entry by object name, whether or not the menu has been laid out.
    function entry(menu, name) {
        for (let i = 0; i < menu.count; ++i) {
            const candidate = menu.itemAt(i)
            if (candidate && candidate.objectName === name)
                return candidate
        }
        fail("no menu entry " + name)
    }

    function callNames() {
        return EditorState._calls.map(call => call.name).filter(name => name !== "setTimelineTrimCursor"
                                                                && name !== "waveformPeaksRange")
    }

    // A left-button drag in the test window's coordinates from a point of `target`, in 4 px steps so
    // the move area takes the drag before the timeline's scroll view would.
    function press(target, localX, localY, modifiers) {
        // Whole pixels, as the events carry them.
        const mapped = target.mapToItem(testCase, localX, localY)
        const p = Qt.point(Math.round(mapped.x), Math.round(mapped.y))
        mousePress(testCase, p.x, p.y, Qt.LeftButton, modifiers || Qt.NoModifier)
        return p
    }
    function moveBy(from, dx, dy) {
        const steps = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 4))
        for (let i = 1; i <= steps; ++i)
            mouseMove(testCase, from.x + dx * i / steps, from.y + dy * i / steps, -1, Qt.LeftButton)
        return Qt.point(from.x + dx, from.y + dy)
    }

    function test_geometry_data() {
        return [
            { tag: "video with an effect", type: "video", scale: 1, effects: [{ label: "Blur" }], height: 62, band: 31 },
            { tag: "video", type: "video", scale: 1, effects: [], height: 62, band: 20 },
            { tag: "audio with effects", type: "audio", scale: 1, effects: [{ label: "Echo" }], height: 47, band: 23.5 },
            { tag: "20 px row", type: "video", scale: 0.3, effects: [], height: 17, band: 8.5 },
        ]
    }
    function test_geometry(data) {
        const panel = makePanel([track(data.type, [clip(2, 3, { effects: data.effects, filmstripPath: "qrc:/strip.jpg" }), clip(6, 0.5)],
                                       { heightScale: data.scale })])
        const a = item(panel, 0, 0)
        compare([a.x, a.y, a.width, a.height], [101.5, 1.5, 147, data.height])
        compare(a.headerBandHeight, data.band)
        compare(part(a, "headerBand").height, data.band)
        if (data.type === "audio")
            compare(part(a, "waveformHost").y, data.band)
        else
            compare(part(a, "clipFilmstrip").anchors.topMargin, data.band)
        compare(item(panel, 0, 1).width, 56, "a short clip keeps the 56 px floor")
        fuzzyCompare(a.minDurationSeconds, 1.12, 1e-9)
        // Zoomed in, the clip lies beyond the clips that have items until the view reaches it.
        panel.zoom = 40
        findChild(panel, "flick").contentX = 3500
        // The rows a zoom brings come once it rests.
        tryVerify(() => item(panel, 0, 0) !== null, 2000)
        const zoomed = item(panel, 0, 0)
        compare(zoomed.clipIndex, 0)
        fuzzyCompare(zoomed.minDurationSeconds, 0.1, 1e-9)
        compare(zoomed.x, 2 * 2000 + 1.5)
    }

    // A zoom keeps the rows of the clips that leave the window, parked: hidden, following no step, and
    // drawn by the strip; once the zoom rests they go.
    function test_zoomParksTheRowsOfClipsThatLeave() {
        const panel = makePanel([track("video", [clip(0, 4), clip(20, 4)])])
        const rows = () => findChild(findChild(panel, "trackRows").itemAt(0), "clipRepeater")
        const far = item(panel, 0, 1)
        verify(far.visible && !far.parked)
        panel.zoom = 1.5
        panel.zoom = 20
        compare(item(panel, 0, 1), far, "the row stays while the zoom goes on")
        verify(far.parked)
        verify(!far.visible)
        const x = far.x
        panel.zoom = 25
        compare(far.x, x, "a parked clip follows no zoom step")
        // (start, end, clip index) per clip the strip draws.
        const spans = findChild(panel, "clipStrip").spans
        let drawn = false
        for (let i = 0; i + 2 < spans.length; i += 3)
            drawn = drawn || spans[i + 2] === 1
        verify(drawn, "the strip draws the parked clip")
        tryCompare(rows(), "count", 1, 2000)
        compare(item(panel, 0, 0).parked, false)
    }

    // Band, title column, filmstrip and waveform per track type, with the waveform switch off and on.
    function test_layers_data() {
        const rows = []
        const table = {
            video: [[true, false, true, false], [true, false, false, true]],
            audio: [[true, false, false, true], [true, false, false, true]],
            shape: [[true, false, true, false], [true, false, false, false]],
            text: [[false, true, false, false], [false, true, false, false]],
            subtitle: [[false, true, false, false], [false, true, false, false]],
        }
        for (const type of Object.keys(table)) {
            for (const wave of [false, true])
                rows.push({ tag: type + (wave ? " waveform" : ""), type: type, wave: wave, expected: table[type][wave ? 1 : 0] })
        }
        return rows
    }
    function test_layers(data) {
        const kind = data.type === "shape" ? "shape" : data.type
        const panel = makePanel([track(data.type, [clip(0, 4, { kind: kind, filmstripPath: "qrc:/strip.jpg", path: "/m/a.mp4",
                                                                inPoint: 0, outPoint: 4, fadeIn: 1 })], { showWaveform: data.wave })])
        const a = item(panel, 0, 0)
        const shown = [shows(a, "headerBand"), shows(a, "titleColumn"), shows(a, "clipFilmstrip"), shows(a, "waveformHost")]
        compare(shown, data.expected)
        if (data.expected[2])
            compare(part(a, "clipFilmstrip").anchors.topMargin, data.expected[0] ? a.headerBandHeight : 0)
        compare(part(a, "fadeInCanvas").parent, part(a, "clipBackground"))
        EditorState._selection = [{ track: 0, clip: 0 }]
        compare(shows(a, "fadeInHandle"), data.type !== "text" && data.type !== "subtitle")
    }

    function test_filmstripSettings_data() {
        return [
            { tag: "video", type: "video", kind: "video", source: "/m/a.mp4", frames: 8, shown: true },
            { tag: "image on a shape row", type: "shape", kind: "image", source: "", frames: 1, shown: true },
            { tag: "shape", type: "shape", kind: "shape", source: "", frames: 8, shown: true },
            { tag: "image on a text row", type: "text", kind: "image", source: "", frames: 1, shown: true },
            { tag: "audio clip", type: "audio", kind: "audio", source: "", frames: 8, shown: false },
        ]
    }
    function test_filmstripSettings(data) {
        const panel = makePanel([track(data.type, [clip(3, 4, { kind: data.kind, filmstripPath: "qrc:/strip.jpg", path: "/m/a.mp4",
                                                                inPoint: 1, outPoint: 5, sourceDuration: 9 })])])
        const a = item(panel, 0, 0)
        compare(shows(a, "clipFilmstrip"), data.shown)
        if (!data.shown)
            return
        const strip = part(a, "clipFilmstrip")
        compare(strip.sourcePath, data.source)
        compare(strip.frameCount, data.frames)
        compare([strip.inPoint, strip.outPoint, strip.sourceDuration], [1, 5, 9])
        compare(strip.worldX, a.x)
        compare(strip.viewW, panel.timelineViewW)
        EditorState._tracks = [track(data.type, [clip(3, 4, { kind: data.kind, filmstripPath: "" })])]
        verify(!shows(a, "clipFilmstrip"), "no strip without a filmstrip path")
    }

    function test_texts() {
        const effects = [{ label: "Blur" }, { label: "Glow" }, { label: "" }]
        const panel = makePanel([
            track("video", [clip(0, 4, { name: "Beach", effects: effects })]),
            track("subtitle", [clip(0, 4, { name: "", kind: "subtitle" })]),
            track("text", [clip(0, 4, { name: "Title 1", textContent: "", kind: "text" }),
                           clip(5, 4, { name: "Title 2", textContent: "Hello", kind: "text", effects: [{}] })]),
        ])
        const band = item(panel, 0, 0)
        compare(part(band, "nameText").text, "Beach")
        compare(part(band, "effectsText").text, "Blur · Glow · Effect")
        compare(part(item(panel, 1, 0), "titleText").text, "Subtitles")
        compare(part(item(panel, 2, 0), "titleText").text, "Title 1")
        verify(!shows(item(panel, 2, 0), "titleEffectsText"))
        compare(part(item(panel, 2, 1), "titleText").text, "Hello")
        compare(part(item(panel, 2, 1), "titleEffectsText").text, "Effect")
        for (const [name, size] of [["nameText", 9], ["effectsText", 9]])
            compare(part(band, name).font.pixelSize, size)
        compare(part(item(panel, 2, 1), "titleText").font.pixelSize, 11)
        compare(part(item(panel, 2, 1), "titleEffectsText").font.pixelSize, 9)
        const title = part(item(panel, 2, 0), "titleText")
        compare([title.elide, title.wrapMode], [Text.ElideRight, Text.NoWrap])
        compare(part(item(panel, 2, 0), "titleColumn").anchors.leftMargin, 8)

        // Names, text content and labels from projects are shown as plain text, never as markup.
        const markup = "<b>bold</b><img src=\"file:///etc/x.png\">"
        EditorState._tracks = [track("video", [clip(0, 4, { name: markup, effects: [{ label: markup }] })]),
                               track("subtitle", [clip(0, 4, { name: markup, kind: "subtitle" })]),
                               track("text", [clip(0, 4, { textContent: markup, kind: "text" })])]
        for (const [t, name] of [[0, "nameText"], [0, "effectsText"], [1, "titleText"], [2, "titleText"]]) {
            const text = part(item(panel, t, 0), name)
            compare(text.text, markup)
            compare(text.textFormat, Text.PlainText, name)
        }
    }

    function test_body() {
        const panel = makePanel([track("audio", [clip(0, 6, { fadeIn: 1 })]), track("shape", [clip(0, 6)]), track("video", [clip(0, 6)])])
        const body = part(item(panel, 0, 0), "clipBackground")
        verify(Qt.colorEqual(body.color, Theme.clipAudio))
        verify(Qt.colorEqual(part(item(panel, 1, 0), "clipBackground").color, Theme.clipGraphic), "shape drawn as graphic")
        verify(Qt.colorEqual(part(item(panel, 2, 0), "clipBackground").color, Theme.clipVideoPlaceholder))
        compare(body.radius, Theme.radiusSm)

        mouseMove(item(panel, 0, 0), 100, 30)
        tryVerify(() => Qt.colorEqual(body.color, Qt.lighter(Theme.clipAudio, 1.15)), 1000, "hover tint")
        mouseMove(item(panel, 0, 0), 8, 30)
        tryVerify(() => Qt.colorEqual(body.color, Theme.clipAudio), 1000, "no tint in the end strip")

        compare(body.border.width, 0)
        select([[0, 0]])
        tryCompare(body.border, "width", 1.5)
        verify(Qt.colorEqual(body.border.color, Theme.primary))
        panel.dragState.effectDropTrackIndex = 0
        panel.dragState.effectDropClipIndex = 0
        tryCompare(body.border, "width", 2)
        verify(Qt.colorEqual(body.border.color, Theme.clipEffect))
        const tint = part(item(panel, 0, 0), "effectDropTint")
        verify(tint.visible)
        compare(tint.color.a, 0.28, 0.005)
        verify(tint.z > part(item(panel, 0, 0), "fadeInCanvas").z)
        panel.dragState.effectDropClipIndex = -1
        verify(!shows(item(panel, 0, 0), "effectDropTint"))
        tryCompare(body.border, "width", 1.5)
    }

    // The band looks like the scrim over the body whether it is drawn as one opaque colour (no ring)
    // or as the scrim itself over a selection ring; the body clips its children only when a text is
    // too tall for its place.
    function test_bandAndBodyClip() {
        const panel = makePanel([track("audio", [clip(0, 6, { kind: "audio" })]),
                                 track("text", [clip(0, 6, { kind: "text", textContent: "Title", effects: [{ label: "Glow" }] }),
                                                clip(7, 3, { kind: "text", textContent: "Plain" })])])
        const a = item(panel, 0, 0)
        const band = part(a, "headerBand")
        const shaded = Qt.rgba(Theme.clipAudio.r * 0.6, Theme.clipAudio.g * 0.6, Theme.clipAudio.b * 0.6, 1)
        const bandPixel = () => {
            const grab = grabImage(testCase)
            const at = a.mapToItem(testCase, a.width - 40, 3)
            return probe.matches(grab, Math.round(at.x), Math.round(at.y), shaded)
        }
        compare(band.color.a, 1)
        tryVerify(bandPixel, 3000, "opaque band")
        select([[0, 0]])
        tryCompare(part(a, "clipBackground").border, "width", 1.5)
        verify(band.color.a < 1)
        tryVerify(bandPixel, 3000, "scrim band")

        compare(part(a, "clipBackground").clip, false)
        verify(part(item(panel, 1, 0), "titleColumn").implicitHeight > item(panel, 1, 0).height)
        compare(part(item(panel, 1, 0), "clipBackground").clip, true)
        compare(part(item(panel, 1, 1), "clipBackground").clip, false)
    }

    function test_fadeRamps_data() {
        return [
            { tag: "none", fadeIn: 0, fadeOut: 0, inW: 0, outW: 0 },
            { tag: "narrower than half a pixel", fadeIn: 0.009, fadeOut: 0.009, inW: 0.45, outW: 0.45 },
            { tag: "one second", fadeIn: 1, fadeOut: 0.5, inW: 50, outW: 25 },
            { tag: "longer than the body", fadeIn: 9, fadeOut: 9, inW: 297, outW: 297 },
        ]
    }
    function test_fadeRamps(data) {
        const panel = makePanel([track("video", [clip(0, 6, { fadeIn: data.fadeIn, fadeOut: data.fadeOut })])])
        const a = item(panel, 0, 0)
        if (data.fadeIn === 0) {
            verify(!shows(a, "fadeInCanvas") && !shows(a, "fadeOutCanvas"))
            return
        }
        const fadeIn = part(a, "fadeInCanvas")
        const fadeOut = part(a, "fadeOutCanvas")
        fuzzyCompare(fadeIn.width, data.inW, 1e-9)
        fuzzyCompare(fadeOut.width, data.outW, 1e-9)
        compare(fadeIn.visible, data.inW > 0.5)
        compare(fadeOut.visible, data.outW > 0.5)
        compare(fadeIn.x, 0)
        fuzzyCompare(fadeOut.x, a.width - data.outW, 1e-9)
        compare(fadeIn.height, a.height)
    }

    function test_fadeInTriangleIsDarkenedAboveItsDiagonal() {
        const panel = makePanel([track("audio", [clip(0, 8, { fadeIn: 4, kind: "audio" })])])
        const a = item(panel, 0, 0)
        const canvas = part(a, "fadeInCanvas")
        compare(canvas.width, 200)
        waitForRendering(panel)
        tryVerify(() => {
            const grab = grabImage(testCase)
            const above = a.mapToItem(testCase, 40, a.height - 20)
            const below = a.mapToItem(testCase, 150, a.height - 10)
            const body = Theme.clipAudio
            const dark = grab.pixel(Math.round(above.x), Math.round(above.y))
            const plain = grab.pixel(Math.round(below.x), Math.round(below.y))
            return probe.matches(grab, Math.round(below.x), Math.round(below.y), body)
                && Math.abs(dark.r - body.r * 0.62) < 0.02 && Math.abs(dark.b - body.b * 0.62) < 0.02
        }, 3000, "the ramp darkens the body above the rising diagonal only")
    }

    // viewX − clipX = 1000, viewW = 1200 (the flickable's width), body 3000 px, source 10..110 s.
    function test_waveformSlice() {
        const panel = makePanel([track("audio", [clip(0, 60.06, { kind: "audio", path: "/m/a.wav", inPoint: 10, outPoint: 110 }),
                                                 clip(120, 10, { kind: "audio", path: "/m/b.wav", inPoint: 0, outPoint: 10 })]),
                                 track("audio", [clip(0, 10, { kind: "audio", path: "/m/a.wav", inPoint: 0, outPoint: 10 })])])
        EditorState._durationSeconds = 300
        const a = item(panel, 0, 0)
        compare(a.width, 3000)
        const flick = findChild(panel, "flick")
        verify(flick, "flick")
        const host = part(a, "waveformHost")
        const canvas = part(a, "waveformCanvas")
        const viewW = panel.timelineViewW
        EditorState._calls = []
        flick.contentX = 1000 + a.x
        const spp = 100 / 3000
        const expectedRight = Math.min(3000, Math.ceil((1000 + viewW + 256) / 256) * 256)
        compare(canvas.x, 512)
        compare(canvas.width, Math.min(4096, expectedRight - 512))
        const queries = EditorState._callsNamed("waveformPeaksRange").filter(call => call.args[0] === "/m/a.wav"
                                                                                  && call.args[3] === canvas.width)
        compare(queries.length, 1)
        fuzzyCompare(queries[0].args[1], 10 + 512 * spp, 1e-9)
        fuzzyCompare(queries[0].args[2], canvas.width * spp, 1e-9)

        // Within the same grid step: no new query.
        EditorState._calls = []
        flick.contentX += 10
        compare(canvas.x, 512)
        compare(EditorState._callsNamed("waveformPeaksRange").length, 0)

        // Another file's signal leaves it alone; its own file's re-queries every clip of that file.
        EditorState.waveformRangeReady("/m/other.wav")
        compare(EditorState._callsNamed("waveformPeaksRange").length, 0)
        EditorState.waveformRangeReady("/m/a.wav")
        const again = EditorState._callsNamed("waveformPeaksRange")
        compare(again.length, 2)
        verify(again.every(call => call.args[0] === "/m/a.wav"))
    }

    function test_waveformSliceNeverWiderThan4096() {
        // A body of 10000 px under a view at least 4096 px wide (the flickable is narrower here, so
        // the view width is handed in through a geometry of its own).
        const panel = makePanel([track("audio", [clip(0, 200.06, { kind: "audio", path: "/m/a.wav", inPoint: 0, outPoint: 200 })])])
        const a = item(panel, 0, 0)
        compare(a.width, 10000)
        a.geometry = createTemporaryObject(geometryComponent, testCase,
                                           { trackModel: panel.trackModel, viewX: a.x, viewW: 5000 })
        compare(a.width, 10000)
        compare(part(a, "waveformCanvas").width, 4096)
        compare(part(a, "waveformCanvas").x, 0)
    }

    function test_noWaveformQuery_data() {
        return [
            { tag: "no path", path: "", inPoint: 0, outPoint: 4 },
            { tag: "out not after in", path: "/m/a.wav", inPoint: 4, outPoint: 4 },
        ]
    }
    function test_noWaveformQuery(data) {
        EditorState._calls = []
        const panel = makePanel([track("audio", [clip(0, 4, { kind: "audio", path: data.path, inPoint: data.inPoint, outPoint: data.outPoint })])])
        compare(EditorState._callsNamed("waveformPeaksRange").length, 0)
        compare(part(item(panel, 0, 0), "waveformCanvas").peaks.length, 0)
    }

    function test_pressWithinThresholdOnlySelects_data() {
        return [
            { tag: "plain", modifiers: Qt.NoModifier, call: "selectClip" },
            { tag: "shift", modifiers: Qt.ShiftModifier, call: "addToSelection" },
        ]
    }
    function test_pressWithinThresholdOnlySelects(data) {
        const panel = makePanel([track("video", [clip(0, 6)])])
        const a = item(panel, 0, 0)
        const start = press(a, 100, 30, data.modifiers)
        const end = moveBy(start, 8, 0)
        mouseRelease(testCase, end.x, end.y, Qt.LeftButton, data.modifiers)
        compare(callNames(), [data.call])
        compare(EditorState._calls[0].args, [0, 0])
        verify(!panel.dragState.moveFollowActive)
        compare(panel.dragState.dropTrackIndex, -1)
        compare(a.x, 1.5)
    }

    // The release lands the item where it was dragged (x 201.5 → 4 s), by its centre's row.
    function test_moveRelease_data() {
        return [
            { tag: "own row", dy: 0, call: "moveClip", args: [1, 0, 4] },
            { tag: "another row", dy: -71, call: "moveClipToTrack", args: [1, 0, 0, 4] },
            { tag: "gap between rows", dy: 28, call: "moveClip", args: [1, 0, 4] },
            { tag: "below the rows", dy: 140, call: "moveClip", args: [1, 0, 4] },
        ]
    }
    function test_moveRelease(data) {
        // Rows: video 0–65, audio 71–121 (the dragged clip), audio 127–177.
        const panel = makePanel([track("video", [clip(10, 2)]), track("audio", [clip(0, 6, { kind: "audio" })]),
                                 track("audio", [clip(12, 2, { kind: "audio" })])])
        const a = item(panel, 1, 0)
        const start = press(a, 100, 20)
        let p = moveBy(start, 60, 0)
        verify(a.parent !== null)
        p = moveBy(p, 201.5 - a.x, data.dy)
        compare(a.x, 201.5)
        verify(panel.dragState.moveFollowActive)
        compare([panel.dragState.moveLeaderTrack, panel.dragState.moveLeaderClip], [1, 0])
        verify(panel.dragState.dropTrackIndex >= 0, "the landing outline shows")
        EditorState._calls = []
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton)
        compare(callNames(), [data.call])
        const call = EditorState._callsNamed(data.call)[0]
        compare(call.args.length, data.args.length)
        for (let i = 0; i < data.args.length; ++i)
            fuzzyCompare(call.args[i], data.args[i], 1e-9)
        verify(!panel.dragState.moveFollowActive)
        compare(panel.dragState.dropTrackIndex, -1)
        compare(a.y, 1.5)
        compare(a.x, 1.5, "the mock did not move it: back at its model start")
    }

    // The follow state and the outline are cleared before the move call.
    function test_moveClearsFeedbackBeforeTheCall() {
        const panel = makePanel([track("video", [clip(0, 6), clip(10, 2)])])
        const a = item(panel, 0, 0)
        let stateAtCall = null
        callObserver = () => {
            const last = EditorState._calls[EditorState._calls.length - 1]
            if (last && last.name === "moveClip")
                stateAtCall = { follow: panel.dragState.moveFollowActive, outline: panel.dragState.dropTrackIndex, guide: panel.dragState.snapGuideSeconds }
        }
        const start = press(a, 100, 30)
        const p = moveBy(start, 120, 0)
        verify(panel.dragState.moveFollowActive)
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton)
        verify(stateAtCall !== null)
        compare(stateAtCall, { follow: false, outline: -1, guide: -1 })
    }

    function test_moveStopsAtTheLeftEdgeAndCancelMakesNoCall() {
        const panel = makePanel([track("video", [clip(1, 6)])])
        const a = item(panel, 0, 0)
        let p = moveBy(press(a, 100, 30), -200, 0)
        compare(a.x, 1.5)
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton)
        compare(EditorState._callsNamed("moveClip")[0].args, [0, 0, 0])

        EditorState._calls = []
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)  // a fresh press, not a double click
        p = moveBy(press(a, 100, 30), 60, 0)
        verify(panel.dragState.moveFollowActive)
        const mouseArea = part(a, "clipMouse")
        mouseArea.visible = false  // takes the grab away
        mouseArea.visible = true
        verify(!panel.dragState.moveFollowActive)
        compare(panel.dragState.dropTrackIndex, -1)
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton)
        compare(callNames(), ["selectClip"])
        compare(a.x, 51.5)
    }

    function test_selectedClipsFollowTheLeader() {
        const panel = makePanel([track("video", [clip(0, 4), clip(6, 2)]), track("audio", [clip(2, 4, { kind: "audio" })])])
        select([[0, 0], [1, 0]])
        const a = item(panel, 0, 0)
        const b = item(panel, 1, 0)
        const unselected = item(panel, 0, 1)
        // Shift keeps the selection at the press.
        // The drag starts past its threshold without a jump: move on until A is 120 px right.
        let p = moveBy(press(a, 100, 30, Qt.ShiftModifier), 40, 0)
        p = moveBy(p, 121.5 - a.x, 0)
        compare(a.x, 121.5)
        compare(b.x, 221.5)
        compare(unselected.x, 301.5)
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton, Qt.ShiftModifier)
        compare(b.x, 101.5)
    }

    // Clips under 20 px on screen have no item: the row's strip draws them in the track's colour, apart
    // from each other, with the selection ring; a press there reaches the clip item's own handling.
    function test_narrowClipsOnTheStrip() {
        EditorState.snapEnabled = false
        EditorState.playheadSeconds = 30  // its grab area clear of the clips
        // 8 px a second: three 16 px clips and one of 64 px.
        const panel = makePanel([track("video", [clip(0, 2), clip(2, 2), clip(4, 2), clip(8, 8)])], 0.16)
        const r = findChild(panel, "trackRows").itemAt(0)
        const strip = part(r, "clipStrip")
        compare(findChild(r, "clipRepeater").count, 1)
        compare(item(panel, 0, 0).clipIndex, 3)
        compare(strip.spans, [0, 2, 0, 2, 4, 1, 4, 6, 2])

        EditorState._selection = [{ track: 0, clip: 2 }]
        waitForRendering(panel)
        const image = grabImage(panel)
        const pixel = (x) => {
            const at = strip.mapToItem(panel, x, r.height / 2)
            return image.pixel(Math.floor(at.x), Math.floor(at.y))
        }
        const near = (a, b) => Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b) < 6 / 255
        const body = panel.geometry.clipColor("video")
        verify(near(pixel(8), body), "clip 0 body: " + pixel(8))
        verify(near(pixel(24), body), "clip 1 body: " + pixel(24))
        verify(!near(pixel(16), body), "a gap at the cut: " + pixel(16))
        verify(near(pixel(34), Theme.primary), "the selection ring: " + pixel(34))
        verify(near(pixel(40), body), "inside the ring: " + pixel(40))
        image.save(TestEnvironment.artifactPath("timeline-narrow-clips-dark.png"))
        TestEnvironment.setDesktopScheme(1)
        waitForRendering(panel)
        grabImage(panel).save(TestEnvironment.artifactPath("timeline-narrow-clips-light.png"))
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._selection = []

        // A press selects, and the drag that follows moves the clip (to x 41.5: 5 s).
        let p = press(strip, 24, 20)
        compare(callNames(), ["selectClip"])
        compare(EditorState._callsNamed("selectClip")[0].args, [0, 1])
        const moved = item(panel, 0, 0)
        compare(moved.clipIndex, 1)
        p = moveBy(p, 16, 0)
        p = moveBy(p, 41.5 - moved.x, 0)
        compare(moved.x, 41.5)
        verify(panel.dragState.moveFollowActive)
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton)
        const call = EditorState._callsNamed("moveClip")[0]
        compare(call.args.slice(0, 2), [0, 1])
        fuzzyCompare(call.args[2], 5, 1e-9)

        // Shift adds to the selection; the right button selects and opens the clip's menu.
        EditorState._calls = []
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)
        p = press(strip, 8, 20, Qt.ShiftModifier)
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton, Qt.ShiftModifier)
        compare(callNames(), ["addToSelection"])
        compare(EditorState._callsNamed("addToSelection")[0].args, [0, 0])
        EditorState._calls = []
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)
        const right = strip.mapToItem(testCase, 40, 20)
        mousePress(testCase, right.x, right.y, Qt.RightButton)
        mouseRelease(testCase, right.x, right.y, Qt.RightButton)
        compare(callNames(), ["selectClip"])
        compare(EditorState._callsNamed("selectClip")[0].args, [0, 2])
        const menuItem = findChild(r, "clipRepeater").itemAt(0)
        compare(menuItem.clipIndex, 2)
        const menu = part(menuItem, "clipContextMenu")
        tryCompare(menu, "opened", true)
        menu.close()

        // The strip holds the clips without items only (clip 2 has one now), none past them. Zoomed
        // in, every clip has its item again once the zoom rests.
        compare([strip.clipAt(8), strip.clipAt(20), strip.clipAt(40), strip.clipAt(48)], [0, 1, -1, -1])
        panel.zoom = 1
        tryCompare(findChild(r, "clipRepeater"), "count", 4, 2000)
        compare(strip.spans, [])
    }

    function test_contextMenu() {
        const panel = makePanel([track("video", [clip(0, 6, { linked: true }), clip(8, 4)]), track("audio", [clip(0, 6, { kind: "audio", linked: true })])])
        const a = item(panel, 0, 0)
        verify(!findChild(a, "clipContextMenu"), "made at the first right press")
        mousePress(a, 100, 30, Qt.RightButton)
        mouseRelease(a, 100, 30, Qt.RightButton)
        compare(callNames(), ["selectClip"])
        const menu = part(a, "clipContextMenu")
        tryCompare(menu, "opened", true)
        verify(!entry(menu, "menuSeparateAudio").visible)
        verify(!entry(menu, "menuUnlink").visible)
        menu.close()
        tryCompare(menu, "visible", false)

        // On a selected clip: no selection call; capability flags show the conditional entries.
        select([[0, 0]])
        EditorState._separateAudioAvailable = true
        EditorState._unlinkAvailable = true
        EditorState._calls = []
        mousePress(a, 100, 30, Qt.RightButton)
        mouseRelease(a, 100, 30, Qt.RightButton)
        tryCompare(menu, "opened", true)
        compare(callNames(), [])
        verify(entry(menu, "menuSeparateAudio").visible)
        verify(entry(menu, "menuUnlink").visible)
        menu.close()
        tryCompare(menu, "visible", false)

        // Each entry makes its one call.
        const entries = [["menuSplit", "splitAtPlayhead"], ["menuSeparateAudio", "separateAudioFromSelection"],
                         ["menuUnlink", "unlinkSelectedClips"], ["menuCut", "cutSelection"], ["menuCopy", "copySelection"],
                         ["menuDuplicate", "duplicateSelectedClip"], ["menuDelete", "deleteSelectedClip"]]
        for (const [name, call] of entries) {
            EditorState._calls = []
            menu.popup()
            tryCompare(menu, "opened", true)
            mouseClick(entry(menu, name))
            compare(callNames(), [call], name)
            tryCompare(menu, "visible", false)
        }

        // Hidden on other rows and on an unlinked clip, whatever the flags say.
        item(panel, 1, 0).openContextMenu()
        const audioMenu = part(item(panel, 1, 0), "clipContextMenu")
        tryCompare(audioMenu, "opened", true)
        verify(!entry(audioMenu, "menuSeparateAudio").visible)
        verify(entry(audioMenu, "menuUnlink").visible)
        audioMenu.close()
        tryCompare(audioMenu, "visible", false)
        item(panel, 0, 1).openContextMenu()
        const unlinkedMenu = part(item(panel, 0, 1), "clipContextMenu")
        tryCompare(unlinkedMenu, "opened", true)
        verify(entry(unlinkedMenu, "menuSeparateAudio").visible)
        verify(!entry(unlinkedMenu, "menuUnlink").visible)
        unlinkedMenu.close()
        tryCompare(unlinkedMenu, "visible", false)

        // A right press in an end strip opens nothing.
        EditorState._calls = []
        const b = item(panel, 0, 1)
        mousePress(b, 6, 30, Qt.RightButton)
        mouseRelease(b, 6, 30, Qt.RightButton)
        wait(50)
        const bMenu = findChild(b, "clipContextMenu")
        verify(!bMenu || !bMenu.visible)
        compare(callNames(), [])
    }

    function test_trim_data() {
        return [
            { tag: "left at zoom 1", zoom: 1, left: true, floor: 1.12 },
            { tag: "right at zoom 1", zoom: 1, left: false, floor: 1.12 },
            { tag: "left at zoom 40", zoom: 40, left: true, floor: 0.1 },
            { tag: "right at zoom 40", zoom: 40, left: false, floor: 0.1 },
        ]
    }
    function test_trim(data) {
        // A clip 2..4 s; the pointer goes 1 s past the far edge, then back outside the near one.
        const panel = makePanel([track("video", [clip(2, 2)])], data.zoom)
        const pps = 50 * data.zoom
        const flick = findChild(panel, "flick")
        flick.contentX = Math.max(0, (data.left ? 2 : 4) * pps - 600)
        const a = item(panel, 0, 0)
        const handle = part(a, data.left ? "leftTrimHandle" : "rightTrimHandle")
        const zone = part(a, data.left ? "leftTrimMouse" : "rightTrimMouse")
        const rowOf = a.trackRow
        const p = press(handle, handle.width / 2, a.height / 2)
        compare(callNames(), ["selectClip", "beginPreviewDrag"])
        compare(EditorState._callsNamed("beginPreviewDrag")[0].args, [])
        verify(!part(a, "clipMouse").enabled, "the move area is off while a trim is open")
        EditorState._calls = []
        const towards = data.left ? 1 : -1
        const pointerTime = t => rowOf.mapFromItem(testCase, t, 0).x / pps
        const moves = [towards * 3 * pps, -towards * 4 * pps]
        let at = p
        for (const dx of moves) {
            at = Qt.point(at.x + dx, at.y)
            mouseMove(testCase, at.x, at.y, -1, Qt.LeftButton)
            const raw = pointerTime(at.x)
            const call = EditorState._calls[EditorState._calls.length - 1]
            if (data.left) {
                compare(call.name, "trimClipLeft")
                fuzzyCompare(call.args[2], Math.max(0, Math.min(raw, 4 - data.floor)), 1e-6)
            } else {
                compare(call.name, "trimClipRight")
                fuzzyCompare(call.args[2], Math.max(raw, 2 + data.floor), 1e-6)
            }
            compare(call.args.slice(0, 2), [0, 0])
        }
        mouseRelease(testCase, at.x, at.y, Qt.LeftButton)
        compare(EditorState._calls[EditorState._calls.length - 1].name, "commitPreviewDrag")

        // A cancelled grab restores the project.
        EditorState._calls = []
        select([[0, 0]])
        press(handle, handle.width / 2, a.height / 2)
        compare(callNames(), ["beginPreviewDrag"])
        zone.visible = false  // takes the grab away
        zone.visible = true
        compare(callNames(), ["beginPreviewDrag", "cancelPreviewDrag"])
        mouseRelease(testCase, p.x, p.y, Qt.LeftButton)
    }

    function test_trimHandleLookAndZone() {
        const panel = makePanel([track("video", [clip(2, 4)]), track("text", [clip(0, 4, { kind: "text" })])])
        const a = item(panel, 0, 0)
        const leftEnd = part(a, "leftTrimHandle")
        const rightEnd = part(a, "rightTrimHandle")
        const zone = part(a, "leftTrimMouse")
        compare(leftEnd.width, 12)
        compare(leftEnd.bar, null, "no bar on an unselected clip")
        compare(rightEnd.x + rightEnd.width, a.width)
        compare([zone.x, zone.y, zone.width, zone.height], [-10, -6, 26, a.height + 12])
        select([[0, 0]])
        const left = leftEnd.bar
        const right = rightEnd.bar
        compare([left.width, left.opacity], [12, 0.85])
        compare(right.x + right.width, rightEnd.width)
        verify(Qt.colorEqual(left.color, Theme.primary))
        compare(zone.y, 16, "the top corner is the fade dot's")
        mouseMove(a, 3, 40)
        tryCompare(left, "width", 4.2)
        compare(left.x, 0, "the left bar narrows towards the clip's start")
        tryCompare(left, "opacity", 1)
        compare(leftEnd.width, 12, "the zone keeps its rest size")
        const tip = part(a, "leftTrimMouseToolTip")
        compare(tip.text, "Drag to trim the start")
        tryCompare(tip, "visible", true, 2000)
        // Each end's tip is made while the pointer is over that end.
        verify(!findChild(a, "rightTrimMouseToolTip"))
        mouseMove(a, a.width - 3, 40)
        compare(part(a, "rightTrimMouseToolTip").text, "Drag to trim the end")
        tryVerify(() => !findChild(a, "leftTrimMouseToolTip"))
        // Text rows have no fade dots: the zone keeps reaching above the clip.
        const t = item(panel, 1, 0)
        select([[1, 0]])
        compare(part(t, "leftTrimMouse").y, -6)
    }

    function test_fadeDots() {
        const panel = makePanel([track("video", [clip(0, 6)]), track("video", [clip(0, 0.4)])])
        const a = item(panel, 0, 0)
        verify(!shows(a, "fadeInHandle"))
        select([[0, 0], [1, 0]])
        const fadeIn = part(a, "fadeInHandle")
        const fadeOut = part(a, "fadeOutHandle")
        verify(fadeIn.visible && fadeOut.visible)
        compare([fadeIn.width, fadeIn.height, fadeIn.y, fadeIn.radius], [13, 13, 2, 6.5])
        compare(fadeIn.x, 0)
        compare(fadeOut.x, a.width - 13)
        compare(part(item(panel, 1, 0), "fadeInHandle").visible, true, "56 px wide")

        // Fade in: moves send px / pps with the current fade-out; the dot follows the pointer.
        const p = press(fadeIn, 6.5, 6.5)
        compare(callNames(), ["beginPreviewDrag"])
        compare(EditorState._calls[0].args, ["Adjust fade"])
        EditorState._calls = []
        const target = Math.round(a.mapToItem(testCase, 100, 0).x)
        const px = a.mapFromItem(testCase, target, 0).x
        mouseMove(testCase, target, p.y, -1, Qt.LeftButton)
        const call = EditorState._callsNamed("previewSetClipFade")[0]
        compare(call.args.slice(0, 2), [0, 0])
        fuzzyCompare(call.args[2], px / 50, 1e-6)
        compare(call.args[3], 0)
        fuzzyCompare(fadeIn.x, px - 6.5, 1e-6)
        mouseRelease(testCase, target, p.y, Qt.LeftButton)
        compare(EditorState._calls[EditorState._calls.length - 1].name, "commitPreviewDrag")
        compare(fadeIn.x, 0, "back on the model")

        // Fade out: (width − px) / pps, with the fade-in as the model has it.
        EditorState._tracks = [track("video", [clip(0, 6, { fadeIn: 1.5, fadeOut: 0.5 })]), track("video", [clip(0, 0.4)])]
        fuzzyCompare(fadeIn.x, 75 - 6.5, 1e-9)
        fuzzyCompare(fadeOut.x, a.width - 25 - 6.5, 1e-9)
        const q = press(fadeOut, 6.5, 6.5)
        EditorState._calls = []
        const x200 = Math.round(a.mapToItem(testCase, 200, 0).x)
        const px200 = a.mapFromItem(testCase, x200, 0).x
        mouseMove(testCase, x200, q.y, -1, Qt.LeftButton)
        const out = EditorState._callsNamed("previewSetClipFade")[0]
        compare(out.args[2], 1.5)
        fuzzyCompare(out.args[3], (a.width - px200) / 50, 1e-6)
        fuzzyCompare(fadeOut.x, px200 - 6.5, 1e-6)
        mouseRelease(testCase, x200, q.y, Qt.LeftButton)

        // An unmoved press still commits; the tooltip shows the model value.
        EditorState._calls = []
        mouseMove(fadeIn, 6.5, 6.5)
        const tip = part(a, "fadeInMouseToolTip")
        tryCompare(tip, "visible", true)
        compare(tip.text, "Fade in 1.50s")
        mousePress(fadeIn, 6.5, 6.5)
        mouseRelease(fadeIn, 6.5, 6.5)
        compare(callNames(), ["beginPreviewDrag", "commitPreviewDrag"])
    }

    function test_trimCursor() {
        const panel = makePanel([track("video", [clip(2, 4)])])
        const a = item(panel, 0, 0)
        const cursorCalls = () => EditorState._callsNamed("setTimelineTrimCursor").map(call => call.args)
        mouseMove(a, 3, 40)
        compare(a.trimCursorSide, -1)
        compare(cursorCalls(), [[-1, 62]])
        mouseMove(a, a.width - 3, 40)
        compare(cursorCalls()[cursorCalls().length - 1], [1, 62])
        // A height change inside the zone calls again.
        EditorState._tracks = [track("video", [clip(2, 4)], { heightScale: 1.5 })]
        compare(cursorCalls()[cursorCalls().length - 1], [1, Math.round(a.height)])
        mouseMove(a, a.width / 2, 40)
        compare(cursorCalls()[cursorCalls().length - 1][0], 0)

        // Destroying the item while in a zone restores the cursor.
        mouseMove(a, 3, 40)
        compare(a.trimCursorSide, -1)
        EditorState._calls = []
        EditorState._tracks = [track("video", [])]
        compare(cursorCalls()[cursorCalls().length - 1], [0, 0])
    }
}
