import QtQuick
import QtTest
import Ornik
import OrnikTest

// The timeline's track rows on mock tracks: row geometry and look, the clip layer, landing outline and
// new-track preview, and the transition regions on cuts with their look, clicks and drops.
TestCase {
    id: testCase
    name: "TimelineTrackRows"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2
    readonly property string transitionKey: "application/x-ornik-transition"

    PixelProbe { id: probe }

    Component {
        id: panelComponent
        TimelinePanel {
            width: 930
            height: 340
        }
    }

    // A library card's drag as the scene can start one: keys, no payload.
    Component {
        id: dragSourceComponent
        Rectangle {
            width: 10
            height: 10
            Drag.dragType: Drag.Internal
            Drag.supportedActions: Qt.CopyAction
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._tracks = []
        EditorState._durationSeconds = 20
        EditorState.playheadSeconds = 0
        EditorState._selection = []
        EditorState.draggingAssetIndex = -1
        EditorState._assetTrackTypes = []
        EditorState._selectedTransitionTrack = -1
        EditorState._selectedTransitionLeftClip = -1
        for (const key of Object.keys(EditorState._transitionMaps))
            delete EditorState._transitionMaps[key]
        EditorState._calls = []
        mouseMove(testCase, 995, 395)
    }

    function makePanel(tracks, zoom, durationSeconds) {
        EditorState._tracks = tracks
        if (durationSeconds)
            EditorState._durationSeconds = durationSeconds
        const panel = createTemporaryObject(panelComponent, testCase, { zoom: zoom || 1 })
        verify(panel)
        // The columns place their children on the next frame; pointer positions need them placed.
        waitForRendering(panel)
        return panel
    }

    function track(type, clips) {
        return { type: type, heightScale: 1, clips: clips.map(span => ({ start: span[0], duration: span[1] - span[0] })) }
    }

    function row(panel, trackIndex) {
        return findChild(panel, "trackRows").itemAt(trackIndex)
    }

    function clipItem(panel, trackIndex, clipIndex) {
        return findChild(row(panel, trackIndex), "clipRepeater").itemAt(clipIndex)
    }

    function region(panel, trackIndex, clipIndex) {
        return findChild(row(panel, trackIndex), "regionRepeater").itemAt(clipIndex)
    }

    function setTransition(trackIndex, clipIndex, map) {
        EditorState._transitionMaps[trackIndex + ":" + clipIndex] = map
        EditorState.tracksChanged()
    }

    function wipe(start, end) {
        return { id: "t1", kind: "wipe", label: "Wipe", duration: end - start, start: start, end: end }
    }

    function test_rows() {
        const tracks = [track("video", [[0, 2]]), track("audio", []), track("text", [])]
        tracks[1].heightScale = 1.5
        const panel = makePanel(tracks)
        const column = findChild(panel, "trackColumn")
        const content = findChild(panel, "timelineContent")
        compare(column.parent, content)
        compare(Qt.point(column.x, column.y), Qt.point(0, 46))
        compare(column.spacing, 6)
        compare(column.z, 1)
        compare(findChild(panel, "trackRows").count, 3)
        const heights = [65, 75, 25]
        const offsets = [0, 71, 152]
        for (let i = 0; i < 3; ++i) {
            const r = row(panel, i)
            compare(r.trackIndex, i)
            compare(r.height, heights[i])
            compare(r.width, content.width)
            compare(r.mapToItem(content, 0, 0), Qt.point(0, 46 + offsets[i]))
            compare(r.color.a, 0.22, 0.005)
            verify(Qt.colorEqual(Qt.rgba(r.color.r, r.color.g, r.color.b, 1), Theme.panelAccent))
        }

        mouseMove(row(panel, 1), 300, 20)
        tryVerify(() => Math.abs(row(panel, 1).color.a - 0.5) < 0.005, 1000, "hover fill")
        compare(row(panel, 0).color.a, 0.22, 0.005)
        mouseMove(testCase, 995, 395)
        tryVerify(() => Math.abs(row(panel, 1).color.a - 0.22) < 0.005, 1000, "rest fill")

        EditorState._tracks = tracks.concat([track("shape", [])])
        compare(findChild(panel, "trackRows").count, 4)
        compare(row(panel, 3).height, 50)
    }

    function test_clipLayer() {
        const tracks = [track("video", [[0, 2], [3, 4.5], [10, 10.5]]), track("audio", [[1, 5]])]
        const panel = makePanel(tracks)
        const r = row(panel, 0)
        compare(findChild(r, "clipRepeater").count, 3)
        const expected = [[1.5, 97], [151.5, 72], [501.5, 56]]
        for (let c = 0; c < 3; ++c) {
            const item = clipItem(panel, 0, c)
            compare(item.parent, r)
            compare(item.trackRow, r)
            compare([item.geometry, item.dragState], [panel.geometry, panel.dragState])
            compare(item.timelineColumn, findChild(panel, "trackColumn"))
            compare([item.trackIndex, item.clipIndex], [0, c])
            compare([item.x, item.width], expected[c])
            compare([item.y, item.height], [1.5, 62])
        }
        compare(clipItem(panel, 1, 0).height, 47)
        verify(clipItem(panel, 0, 0).z < findChild(r, "landingOutline").z)
        verify(findChild(r, "landingOutline").z < region(panel, 0, 0).z)

        // Moves and trims re-place the same items; only a change of count makes new ones.
        const first = clipItem(panel, 0, 0)
        EditorState._tracks = [track("video", [[1, 2], [3, 4.5], [10, 10.5]]), tracks[1]]
        compare(clipItem(panel, 0, 0), first)
        compare(first.x, 51.5)
        EditorState._tracks = [track("video", [[1, 2], [3, 4.5]]), tracks[1]]
        compare(findChild(r, "clipRepeater").count, 2)
    }

    // Items and regions the view does not reach are hidden; an item dragged out of the view keeps
    // showing (and its drag) until it is let go.
    function test_offScreenHidden() {
        const panel = makePanel([track("video", [[0, 2], [2, 4], [18, 19], [19, 20]])], 1)
        const flick = findChild(panel, "flick")
        verify(flick.width > 600 && flick.width < 850, "the clips at 18 s start beyond the view")
        compare(findChild(row(panel, 0), "clipRepeater").count, 4)
        const shown = () => [0, 1, 2, 3].map(c => clipItem(panel, 0, c).visible)
        compare(shown(), [true, true, false, false])
        compare([region(panel, 0, 0).visible, region(panel, 0, 2).visible], [true, false])

        flick.contentX = 400  // the items stay in the clip model's window
        compare(shown(), [false, false, true, true])
        compare([region(panel, 0, 0).visible, region(panel, 0, 2).visible], [false, true])

        flick.contentX = 0
        const item = clipItem(panel, 0, 0)
        const start = item.mapToItem(testCase, 40, 40)
        mousePress(testCase, start.x, start.y)
        for (let i = 1; i <= 4; ++i)
            mouseMove(testCase, start.x + 5 * i, start.y, -1, Qt.LeftButton)
        verify(item.pressArea.drag.active)
        flick.contentX = 400
        verify(item.visible, "the dragged item stays")
        verify(item.pressArea.drag.active, "and keeps its drag")
        mouseRelease(testCase, start.x + 20, start.y)
        verify(!item.visible)
        compare(EditorState._callsNamed("moveClip").length, 1)
    }

    // The window of clips with items keeps one width wherever the view lies, at the start of the time
    // axis too, so that a scroll step gives the rows that leave to as many clips that come.
    function test_clipWindowKeepsItsWidth() {
        const panel = makePanel([track("video", [[0, 2]])], 1, 200)
        const flick = findChild(panel, "flick")
        const width = () => (panel.clipWindowEnd - panel.clipWindowStart) * panel.pxPerSecond
        compare(panel.clipWindowStart, 0)
        const atStart = width()
        verify(atStart >= flick.width * 2, "the view and a margin of half a view on each side")
        for (const x of [100, 1000, 1234, 4000, 4321]) {
            flick.contentX = x
            verify(panel.clipWindowStart * panel.pxPerSecond <= Math.max(0, x - flick.width / 2), "the margin on the left at " + x)
            verify(panel.clipWindowEnd * panel.pxPerSecond >= x + 1.5 * flick.width, "the margin on the right at " + x)
            compare(width(), atStart, "at " + x)
        }
    }

    function test_landingOutline() {
        const panel = makePanel([track("video", []), track("audio", [])], 2)
        panel.dragState.dropTrackIndex = 1
        panel.dragState.dropStartSeconds = 3
        panel.dragState.dropDurationSeconds = 1.5
        const outline = findChild(row(panel, 1), "landingOutline")
        verify(outline.visible)
        verify(!findChild(row(panel, 0), "landingOutline").visible)
        compare(Qt.rect(outline.x, outline.y, outline.width, outline.height), Qt.rect(300, 0, 150, 50))
        compare(outline.z, 5)
        compare(outline.radius, Theme.radiusSm)
        compare(outline.border.width, 2)
        verify(Qt.colorEqual(outline.border.color, Theme.primary))
        compare(outline.color.a, 0.12, 0.005)
        panel.dragState.clearLandingOutline()
        verify(!outline.visible)
    }

    function test_newTrackPreview_data() {
        return [
            { tag: "audio asset", type: "audio", height: 50 },
            { tag: "video asset", type: "video", height: 65 },
            { tag: "text asset", type: "text", height: 25 },
        ]
    }

    function test_newTrackPreview(data) {
        EditorState._assetTrackTypes = [data.type]
        EditorState.draggingAssetIndex = 0
        const panel = makePanel([track("video", [[0, 2]]), track("audio", [])])
        const content = findChild(panel, "timelineContent")
        const preview = findChild(panel, "newTrackLandingPreview")
        const marker = findChild(row(panel, 0), "newTrackMarker")
        verify(!preview.visible)
        verify(!marker.visible)
        panel.dragState.dropStartSeconds = 2
        panel.dragState.dropDurationSeconds = 4
        panel.dragState.dropCreatesNewTrack = true
        verify(preview.visible)
        compare(Qt.rect(preview.x, preview.y, preview.width, preview.height), Qt.rect(100, 0, 200, data.height))
        compare(preview.z, 5)
        compare(preview.border.width, 2)
        compare(preview.color.a, 0.12, 0.005)
        tryCompare(row(panel, 0), "y", data.height + 6)
        compare(row(panel, 1).mapToItem(content, 0, 0).y, 46 + data.height + 6 + 71)
        verify(marker.visible)
        compare(Qt.rect(marker.x, marker.y, marker.width, marker.height), Qt.rect(0, 0, row(panel, 0).width, 3))
        verify(Qt.colorEqual(marker.color, Theme.primary))
        verify(!findChild(row(panel, 1), "newTrackMarker").visible)

        panel.dragState.clearLandingPreview()
        verify(!preview.visible)
        verify(!marker.visible)
        tryCompare(row(panel, 0), "y", 0)
    }

    // Video clips at zoom 1 unless stated; `span` null means hidden.
    function test_regions_data() {
        return [
            { tag: "touching", tracks: [track("video", [[0, 2], [2, 4]])], span: [1.75, 2.25], x: 87.5, width: 25,
              glyph: false },
            { tag: "touching at zoom 1.12: a plain cut has no glyph", zoom: 1.12, tracks: [track("video", [[0, 2], [2, 4]])],
              span: [1.75, 2.25], width: 28, glyph: false },
            { tag: "touching at zoom 0.2: the least width keeps the cut at its middle", zoom: 0.2,
              tracks: [track("video", [[0, 2], [2, 4]])], span: [1.75, 2.25], x: 16, width: 8, glyph: false },
            { tag: "a transition's glyph from 28 px", zoom: 0.75, tracks: [track("video", [[0, 2], [2, 4]])],
              transition: wipe(1.6, 2.4), span: [1.6, 2.4], x: 60, width: 30, glyph: "W" },
            { tag: "gap 1 ms", tracks: [track("video", [[0, 2], [2.001, 4]])], span: [1.75, 2.25] },
            { tag: "gap 1.1 ms", tracks: [track("video", [[0, 2], [2.0011, 4]])], span: null },
            { tag: "overlap", tracks: [track("video", [[0, 3], [2, 4]])], span: [2, 3], x: 100, width: 50 },
            { tag: "transition window", zoom: 2, tracks: [track("video", [[0, 2], [2, 4]])], transition: wipe(1.8, 2.2),
              span: [1.8, 2.2], x: 180, width: 40, glyph: "W" },
            { tag: "transition without a window", tracks: [track("video", [[0, 2], [2, 4]])],
              transition: { id: "t1", kind: "crossfade", label: "Crossfade", duration: 0, start: 0, end: 0 }, span: null },
            { tag: "earliest partner, lowest index", tracks: [track("video", [[0, 4], [3, 5], [2, 6], [2, 3]])],
              span: [2, 4], partner: 2 },
            { tag: "partner starting with the clip", tracks: [track("video", [[2, 3], [0, 4], [2, 6]])],
              clip: 1, span: [2, 4], partner: 0 },
            { tag: "shape track", tracks: [track("shape", [[0, 2], [2, 4]])], span: [1.75, 2.25] },
            { tag: "audio track", tracks: [track("audio", [[0, 2], [2, 4]])], span: null, noRegions: true },
            { tag: "text track", tracks: [track("text", [[0, 2], [2, 4]])], span: null, noRegions: true },
            { tag: "subtitle track", tracks: [track("subtitle", [[0, 2], [2, 4]])], span: null, noRegions: true },
            { tag: "last clip", tracks: [track("video", [[0, 2], [2, 4]])], clip: 1, span: null, partner: -1 },
            { tag: "an earlier clip is no partner", tracks: [track("video", [[2, 4], [0, 2]])], span: null, partner: -1 },
        ]
    }

    function test_regions(data) {
        if (data.transition)
            EditorState._transitionMaps["0:" + (data.clip || 0)] = data.transition
        const panel = makePanel(data.tracks, data.zoom)
        // Rows whose clips take no transitions make no regions.
        compare(findChild(row(panel, 0), "regionRepeater").count, data.noRegions ? 0 : data.tracks[0].clips.length)
        if (data.noRegions)
            return
        const r = region(panel, 0, data.clip || 0)
        compare(r.leftClipIndex, data.clip || 0)
        if (data.partner !== undefined)
            compare(r.partnerIndex, data.partner)
        compare(r.visible, data.span !== null)
        if (data.span === null)
            return
        fuzzyCompare(r.regionStart, data.span[0], 1e-9)
        fuzzyCompare(r.regionEnd, data.span[1], 1e-9)
        if (data.x !== undefined)
            fuzzyCompare(r.x, data.x, 1e-6)
        if (data.width !== undefined)
            fuzzyCompare(r.width, data.width, 1e-6)
        compare([r.y, r.height, r.z], [1.5, row(panel, 0).height - 3, 10])
        const glyph = findChild(r, "transitionGlyph")
        if (data.glyph !== undefined) {
            compare(glyph.visible, data.glyph !== false)
            if (data.glyph)
                compare(glyph.text, data.glyph)
        }
        compare(glyph.font.pixelSize, 9)
        verify(glyph.font.bold)
    }

    function test_glyphAndToolTip_data() {
        return [
            { tag: "catalog kind", map: wipe(1.8, 2.2), glyph: "W", tip: "Wipe" },
            { tag: "kind the catalog lacks", map: { id: "t1", kind: "zoomblur", label: "zoomblur", start: 1.8, end: 2.2 },
              glyph: "z", tip: "zoomblur" },
            { tag: "no label", map: { id: "t1", kind: "zoomblur", label: "", start: 1.8, end: 2.2 }, glyph: "\u226B",
              tip: "zoomblur" },
        ]
    }

    function test_glyphAndToolTip(data) {
        EditorState._transitionMaps["0:0"] = data.map
        const panel = makePanel([track("video", [[0, 2], [2, 4]])], 2)
        const r = region(panel, 0, 0)
        compare(findChild(r, "transitionGlyph").text, data.glyph)
        compare(findChild(r, "transitionToolTip"), null, "the tip is made at the first hover")
        mouseMove(r, r.width / 2, r.height / 2)
        const tip = findChild(r, "transitionToolTip")
        compare(tip.text, data.tip)
        compare(tip.delay, 400)
        wait(250)
        verify(!tip.opened, "not before 400 ms")
        tryCompare(tip, "opened", true, 1000)
        mouseMove(testCase, 995, 395)
        tryCompare(tip, "visible", false, 1000)
    }

    function test_noToolTipOnAnEmptyCut() {
        const panel = makePanel([track("video", [[0, 2], [2, 4]])], 2)
        const r = region(panel, 0, 0)
        mouseMove(r, r.width / 2, r.height / 2)
        wait(600)
        verify(!findChild(r, "transitionToolTip").opened)
    }

    // The body's fill over the left clip, off the hatch lines, against the clip's own colour beside it.
    function bodyBlendMismatch(panel, r, alpha) {
        waitForRendering(panel)
        const image = grabImage(panel)
        const inside = r.mapToItem(panel, 10, 31)    // hatch x + y = 9 + 30: 3 px from the nearest line
        const beside = r.mapToItem(panel, -30, 31)
        const under = image.pixel(Math.floor(beside.x), Math.floor(beside.y))
        const got = image.pixel(Math.floor(inside.x), Math.floor(inside.y))
        const tint = Theme.transitionOverlap
        const want = Qt.rgba(alpha * tint.r + (1 - alpha) * under.r, alpha * tint.g + (1 - alpha) * under.g,
                             alpha * tint.b + (1 - alpha) * under.b, 1)
        const channels = [[got.r, want.r], [got.g, want.g], [got.b, want.b]]
        const close = channels.every(pair => Math.abs(pair[0] - pair[1]) * 255 <= 2)
        return close ? "" : "body at alpha " + alpha + " is " + got + ", expected " + want
    }

    function test_regionLook() {
        const panel = makePanel([track("video", [[0, 2], [2, 4]])], 2)
        const r = region(panel, 0, 0)
        const body = findChild(r, "transitionBody")
        const hatch = findChild(r, "transitionHatch")
        compare(body.radius, Theme.radiusSm)
        verify(Qt.colorEqual(body.border.color, Theme.transitionOverlap))
        compare([hatch.x, hatch.y, hatch.width, hatch.height], [1, 1, r.width - 2, r.height - 2])
        compare(hatch.opacity, 0.35)

        // A plain cut draws nothing until the pointer comes near it.
        verify(!body.visible && !hatch.visible)

        setTransition(0, 0, { id: "t1", kind: "crossfade", label: "Crossfade", start: 1.75, end: 2.25 })
        compare(findChild(row(panel, 0), "regionRepeater").itemAt(0), r)
        verify(body.visible && hatch.visible)
        fuzzyCompare(body.color.a, 0.65, 0.005)
        compare(body.border.width, 1)
        compare(bodyBlendMismatch(panel, r, 0.65), "")

        EditorState._selectedTransitionTrack = 0
        EditorState._selectedTransitionLeftClip = 0
        verify(r.transitionSelected)
        fuzzyCompare(body.color.a, 0.85, 0.005)
        compare(body.border.width, 2)
        compare(bodyBlendMismatch(panel, r, 0.85), "")

        EditorState._selectedTransitionLeftClip = 1
        verify(!r.transitionSelected)
        compare(body.border.width, 1)

        // The hatch: a pixel on a line is lighter than one between lines.
        waitForRendering(panel)
        const image = grabImage(panel)
        const onLine = r.mapToItem(panel, 16, 21)     // hatch (15, 20): x + y = 35, inside the 36 line's stroke
        const offLine = r.mapToItem(panel, 10, 31)
        const lit = image.pixel(Math.floor(onLine.x + 0.5), Math.floor(onLine.y))
        const dark = image.pixel(Math.floor(offLine.x), Math.floor(offLine.y))
        verify(lit.r + lit.g + lit.b > dark.r + dark.g + dark.b + 0.1, "hatch line " + lit + " against " + dark)
    }

    function test_clicks() {
        EditorState._transitionMaps["0:1"] = wipe(3.8, 4.2)
        const panel = makePanel([track("video", [[0, 2], [2, 4], [4, 6]])], 2)
        mouseClick(region(panel, 0, 0))
        compare(EditorState._callsNamed("addTransition").map(call => call.args), [[0, 0, "crossfade", 0.5]])
        compare(EditorState._callsNamed("selectTransition").length, 0)
        mouseClick(region(panel, 0, 1))
        compare(EditorState._callsNamed("selectTransition").map(call => call.args), [[0, 1]])
        compare(EditorState._callsNamed("addTransition").length, 1)
        mouseClick(region(panel, 0, 0), 5, 5, Qt.RightButton)
        compare(EditorState._callsNamed("addTransition").length, 1)
        compare(findChild(region(panel, 0, 0), "transitionMouse").cursorShape, Qt.PointingHandCursor)
    }

    function test_transitionDrop() {
        const panel = makePanel([track("video", [[0, 2], [2, 4]])], 2)
        const r = region(panel, 0, 0)
        r.dropTransitionKind("wipe")
        compare(EditorState._callsNamed("addTransition").map(call => call.args), [[0, 0, "wipe", 0.5]])
        r.dropTransitionKind("")
        compare(EditorState._callsNamed("addTransition").length, 1)
    }

    // Only the transition key is taken by a region; an internal drag carries no payload on Qt 6.4, so
    // its drop adds nothing.
    function test_dragSmoke() {
        const panel = makePanel([track("video", [[0, 2], [2, 4]])], 2)
        const r = region(panel, 0, 0)
        const area = findChild(r, "transitionDrop")
        compare(area.keys, [transitionKey])
        const centre = r.mapToItem(testCase, r.width / 2, r.height / 2)
        for (const keys of [["text/plain"], ["application/x-ornik-effect"], [transitionKey]]) {
            const source = createTemporaryObject(dragSourceComponent, testCase, { x: 950, y: 350 })
            source.Drag.keys = keys
            source.Drag.active = true
            source.x = centre.x
            source.y = centre.y
            tryCompare(area, "containsDrag", keys[0] === transitionKey, 1000, keys[0])
            source.Drag.drop()
            source.Drag.active = false
            verify(!area.containsDrag)
        }
        compare(EditorState._callsNamed("addTransition").length, 0)
    }

    function test_regionsFollowTheTrackList() {
        const panel = makePanel([track("video", [[0, 2], [2, 4]])], 1)
        const r = region(panel, 0, 0)
        const reads = EditorState._reads.transitionBetweenClips
        verify(reads > 0)
        verify(!r.hasTransition)
        setTransition(0, 0, { id: "t1", kind: "wipe", label: "Wipe", start: 1.5, end: 2.5 })
        verify(EditorState._reads.transitionBetweenClips > reads)
        compare(region(panel, 0, 0), r)
        verify(r.hasTransition)
        compare([r.regionStart, r.regionEnd, r.x, r.width], [1.5, 2.5, 75, 50])
        compare(findChild(r, "transitionGlyph").text, "W")

        // Clips moved apart: no partner, the same region hides.
        EditorState._transitionMaps["0:0"] = {}
        EditorState._tracks = [track("video", [[0, 2], [3, 4]])]
        compare(region(panel, 0, 0), r)
        verify(!r.visible)
    }

    function test_screenshot() {
        EditorState._transitionMaps["0:1"] = wipe(3.8, 4.2)
        EditorState._selectedTransitionTrack = 0
        EditorState._selectedTransitionLeftClip = 1
        EditorState._selection = [{ track: 0, clip: 1 }]
        const panel = makePanel([track("video", [[0, 2], [2, 4], [4, 6]]), track("shape", [[0, 3], [2, 5]]),
                                 track("audio", [[0, 2], [2, 4]])], 2)
        panel.dragState.showLandingPreview(2, 4.55, 1.5)
        compare(panel.dragState.snapGuideSeconds, 6)
        tryCompare(findChild(panel, "snapGuide"), "opacity", 1, 1000)
        waitForRendering(panel)
        grabImage(panel).save(TestEnvironment.artifactPath("timeline-track-rows-mock.png"))
    }
}
