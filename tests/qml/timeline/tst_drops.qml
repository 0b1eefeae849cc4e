import QtQuick
import QtQuick.Window
import QtTest
import Ornik
import OrnikTest

// Drops onto the timeline on mock tracks and a mock library: the library landing preview and the
// place a library drop lands, the asset index read from a drag, the row drop areas for effects,
// shapes, transitions and media, the cut under a transition drop, and the routing of real internal
// drags between the panel-wide area and the rows.
TestCase {
    id: testCase
    name: "TimelineDrops"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2
    // 0 video 4 s, 1 audio 3 s, 2 image, 3 video of length 0, 4 video without a length.
    readonly property var assets: [
        { id: "v", kind: "video", durationSeconds: 4 },
        { id: "a", kind: "audio", durationSeconds: 3 },
        { id: "i", kind: "image", durationSeconds: 9 },
        { id: "z", kind: "video", durationSeconds: 0 },
        { id: "m", kind: "video" },
    ]
    readonly property var assetTrackTypes: ["video", "audio", "shape", "video", "video"]
    readonly property var oneEmptyVideo: [{ type: "video", heightScale: 1, clips: [] }]
    // Rows 0–65 (video), 71–121 (audio), 127–152 (text) in track-column y; snap targets 0, 10, 12.
    readonly property var withClips: [
        { type: "video", heightScale: 1, clips: [{ start: 10, duration: 2 }] },
        { type: "audio", heightScale: 1, clips: [] },
        { type: "text", heightScale: 1, clips: [] },
    ]
    // Rows at 0 (video, touching clips), 71 (text), 102 (shape), 158 (video).
    readonly property var rowTracks: [
        { type: "video", heightScale: 1, clips: [{ start: 0, duration: 2 }, { start: 2, duration: 2 }] },
        { type: "text", heightScale: 1, clips: [{ start: 1, duration: 3 }] },
        { type: "shape", heightScale: 1, clips: [{ start: 10, duration: 2 }] },
        { type: "video", heightScale: 1, clips: [] },
    ]

    Component {
        id: panelComponent
        TimelinePanel {
            width: 930
            height: 340
        }
    }

    // A window that keeps the runner of a library drop instead of running it.
    Component {
        id: deferringWindowComponent
        Window {
            property var runner: null
            property int configuredAsset: -1
            readonly property alias panel: hostedPanel
            width: 930
            height: 340
            function configureAndAddAsset(assetIndex, run) {
                configuredAsset = assetIndex
                runner = run
            }
            TimelinePanel {
                id: hostedPanel
                anchors.fill: parent
            }
        }
    }

    Rectangle {
        id: dragger
        width: 10
        height: 10
        z: 1000
        Drag.hotSpot.x: 5
        Drag.hotSpot.y: 5
        Drag.dragType: Drag.Internal
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._tracks = []
        EditorState._durationSeconds = 30
        EditorState.playheadSeconds = 0
        EditorState.snapEnabled = true
        EditorState._selection = []
        EditorState.draggingAssetIndex = -1
        EditorState._assetTrackTypes = assetTrackTypes
        AssetLibrary._assets = assets
        EditorState._calls = []
    }

    function cleanup() {
        dragger.Drag.active = false
        EditorState.draggingAssetIndex = -1
    }

    function makePanel(tracks) {
        EditorState._tracks = tracks
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        return panel
    }

    function row(panel, trackIndex) {
        return findChild(panel, "trackRows").itemAt(trackIndex)
    }

    function rowDrop(panel, trackIndex) {
        return findChild(row(panel, trackIndex), "rowDrop")
    }

    function calls(names) {
        return EditorState._calls.filter(call => names.indexOf(call.name) >= 0)
                                 .map(call => [call.name].concat(call.args))
    }

    function editCalls() {
        return calls(["addClipFromAssetAt", "addClipFromAssetOnNewTrack", "addEffect", "addAudioEffect",
                      "addShapeClipAt", "addTransition", "selectClip"])
    }

    // What a DragEvent offers the handlers: keys, text, position and the data of each format.
    function fakeDrop(keys, text, x, y, data) {
        return { keys: keys, text: text, x: x, y: y,
                 getDataAsString: format => (data || {})[format] || "" }
    }

    // Both shown at once, so that every case proves which of them it clears.
    function dirtyPreview(panel) {
        panel.dragState.dropTrackIndex = 2
        panel.dragState.dropCreatesNewTrack = true
        panel.dragState.snapGuideSeconds = 7
    }

    function test_assetPreview_data() {
        return [
            { tag: "empty video track: video asset over the row", tracks: oneEmptyVideo, asset: 0, x: 200, y: 30,
              track: 0, start: 4, duration: 4, guide: -1 },
            { tag: "empty video track: video asset below the row, snapped", tracks: oneEmptyVideo, asset: 0, x: 5,
              y: 300, track: 0, start: 0, duration: 4, guide: 0 },
            { tag: "empty video track: audio asset", tracks: oneEmptyVideo, asset: 1, x: 200, y: 30, newTrack: true,
              start: 4, duration: 3, guide: -1 },
            { tag: "empty video track: image asset, snapped", tracks: oneEmptyVideo, asset: 2, x: 5, y: 30,
              newTrack: true, start: 0, duration: 5, guide: 0 },
            { tag: "clips: y 23 in the slop band", tracks: withClips, asset: 0, x: 200, y: 23, newTrack: true,
              start: 4, duration: 4, guide: -1 },
            { tag: "clips: y 24 on an accepting row 0", tracks: withClips, asset: 0, x: 200, y: 24, track: 0,
              start: 4, duration: 4, guide: -1 },
            { tag: "clips: end snaps to a clip start", tracks: withClips, asset: 0, x: 297, y: 40, track: 0,
              start: 6, duration: 4, guide: 10 },
            { tag: "clips: the gap between rows", tracks: withClips, asset: 0, x: 200, y: 24 + 67, newTrack: true,
              start: 4, duration: 4, guide: -1 },
            { tag: "clips: below the last row", tracks: withClips, asset: 0, x: 200, y: 24 + 160, newTrack: true,
              start: 4, duration: 4, guide: -1 },
            { tag: "clips: a row of another type", tracks: withClips, asset: 0, x: 200, y: 24 + 80, newTrack: true,
              start: 4, duration: 4, guide: -1 },
            { tag: "clips: audio on the audio row", tracks: withClips, asset: 1, x: 200, y: 24 + 80, track: 1,
              start: 4, duration: 3, guide: -1 },
            { tag: "length 0 previews 5 s", tracks: oneEmptyVideo, asset: 3, x: 200, y: 30, track: 0, start: 4,
              duration: 5, guide: -1 },
            { tag: "no length previews 5 s", tracks: oneEmptyVideo, asset: 4, x: 200, y: 30, track: 0, start: 4,
              duration: 5, guide: -1 },
            { tag: "unknown asset: new track, 5 s", tracks: oneEmptyVideo, asset: 9, x: 200, y: 30, newTrack: true,
              start: 4, duration: 5, guide: -1 },
        ]
    }

    function test_assetPreview(data) {
        const panel = makePanel(data.tracks)
        EditorState.draggingAssetIndex = data.asset
        dirtyPreview(panel)
        panel.dragState.updateAssetDropPreview(data.asset, data.x, data.y)
        compare(panel.dragState.dropCreatesNewTrack, !!data.newTrack)
        compare(panel.dragState.dropTrackIndex, data.newTrack ? -1 : data.track)
        fuzzyCompare(panel.dragState.dropStartSeconds, data.start, 1e-6)
        fuzzyCompare(panel.dragState.dropDurationSeconds, data.duration, 1e-6)
        fuzzyCompare(panel.dragState.snapGuideSeconds, data.guide, 1e-6)
        compare(findChild(row(panel, 0), "newTrackMarker").visible, !!data.newTrack)
        compare(findChild(panel, "newTrackLandingPreview").visible, !!data.newTrack)
        for (let i = 0; i < data.tracks.length; ++i)
            compare(findChild(row(panel, i), "landingOutline").visible, !data.newTrack && i === data.track, "row " + i)
    }

    function test_assetDurationSeconds() {
        const panel = makePanel(oneEmptyVideo)
        compare([0, 1, 2, 3, 4, -1, 9].map(index => panel.dragState.assetDurationSeconds(index)), [4, 3, 5, 5, 5, 5, 5])
    }

    function test_firstCompatibleTrackIndex() {
        const panel = makePanel([{ type: "audio", clips: [] }, { type: "video", clips: [] }, { type: "video", clips: [] }])
        compare([0, 1, 2, -1].map(index => panel.dragState.firstCompatibleTrackIndex(index)), [1, 0, -1, -1])
    }

    function test_libraryDrop_data() {
        const audioThenVideo = [{ type: "audio", heightScale: 1, clips: [] }, { type: "video", heightScale: 1, clips: [] }]
        return [
            { tag: "no clips: the first accepting track", tracks: audioThenVideo, asset: 0, x: 152, y: 300,
              expected: [["addClipFromAssetAt", 0, 1, 3.04]] },
            { tag: "no clips, no accepting track: a new track", tracks: oneEmptyVideo, asset: 2, x: 152, y: 30,
              expected: [["addClipFromAssetOnNewTrack", 2, 3.04]] },
            { tag: "clips: the slop band", tracks: withClips, asset: 0, x: 152, y: 23,
              expected: [["addClipFromAssetOnNewTrack", 0, 3.04]] },
            { tag: "clips: an accepting row, unsnapped", tracks: withClips, asset: 0, x: 497, y: 24,
              expected: [["addClipFromAssetAt", 0, 0, 9.94]] },
            { tag: "clips: a row of another type", tracks: withClips, asset: 0, x: 152, y: 24 + 80,
              expected: [["addClipFromAssetOnNewTrack", 0, 3.04]] },
            { tag: "clips: the gap", tracks: withClips, asset: 1, x: 152, y: 24 + 67,
              expected: [["addClipFromAssetOnNewTrack", 1, 3.04]] },
            { tag: "left of 0", tracks: withClips, asset: 1, x: -40, y: 24 + 80,
              expected: [["addClipFromAssetAt", 1, 1, 0]] },
            { tag: "zoom 2", tracks: withClips, asset: 1, x: 300, y: 24 + 80, zoom: 2,
              expected: [["addClipFromAssetAt", 1, 1, 3]] },
            { tag: "index -1", tracks: withClips, asset: -1, x: 152, y: 30, expected: [] },
            { tag: "index -2", tracks: oneEmptyVideo, asset: -2, x: 152, y: 30, expected: [] },
        ]
    }

    function test_libraryDrop(data) {
        const panel = makePanel(data.tracks)
        if (data.zoom)
            panel.zoom = data.zoom
        EditorState.draggingAssetIndex = Math.max(0, data.asset)
        panel.dragState.performAssetDrop(data.asset, data.x, data.y)
        const got = editCalls()
        compare(got.length, data.expected.length)
        for (let i = 0; i < got.length; ++i) {
            compare(got[i].slice(0, -1), data.expected[i].slice(0, -1))
            fuzzyCompare(got[i][got[i].length - 1], data.expected[i][data.expected[i].length - 1], 1e-9)
        }
    }

    function test_deferredDropKeepsItsSlop() {
        EditorState._tracks = withClips
        const host = createTemporaryObject(deferringWindowComponent, testCase)
        verify(host)
        EditorState.draggingAssetIndex = 0
        compare(host.panel.dragState.assetDropTopSlop, 24)
        host.panel.dragState.performAssetDrop(0, 100, 10)
        compare(host.configuredAsset, 0)
        verify(host.runner)
        compare(editCalls(), [])
        // The library ends its drag before the project setup dialog is confirmed: y 10 now lies on
        // row 0, yet the drop was made in the band.
        EditorState.draggingAssetIndex = -1
        compare(host.panel.dragState.assetDropTopSlop, 0)
        host.runner()
        compare(editCalls(), [["addClipFromAssetOnNewTrack", 0, 2]])
    }

    function test_assetIndexFromDrop_data() {
        return [
            { tag: "dragging index wins", dragging: 3, text: "12", index: 3 },
            { tag: "digits", text: "12", index: 12 },
            { tag: "leading space, trailing text", text: " 7x", index: 7 },
            { tag: "plus sign", text: "+3", index: 3 },
            { tag: "minus sign", text: "-2", index: -2 },
            { tag: "not a number", text: "abc", index: -1 },
            { tag: "beyond an int", text: "4294967296", index: -1 },
            { tag: "no text: the text/plain data", text: "", data: { "text/plain": "1" }, index: 1 },
        ]
    }

    function test_assetIndexFromDrop(data) {
        const panel = makePanel(withClips)
        EditorState.draggingAssetIndex = data.dragging !== undefined ? data.dragging : -1
        const drop = fakeDrop(["text/plain"], data.text, 200, 40, data.data)
        const wide = findChild(panel, "timelineAssetDrop")
        compare(wide.assetIndexFromDrop(drop), data.index)
        compare(rowDrop(panel, 0).assetIndexFromDrop(drop), data.index)

        // Without an index nothing shows, and a drop is taken and adds nothing.
        if (data.index >= 0)
            return
        dirtyPreview(panel)
        wide.updateAssetDrag(drop)
        compare([panel.dragState.dropTrackIndex, panel.dragState.dropCreatesNewTrack, panel.dragState.snapGuideSeconds], [-1, false, -1])
        panel.dragState.dropTrackIndex = 2
        rowDrop(panel, 0).updateAssetPreview(drop)
        compare(panel.dragState.dropTrackIndex, 2)
        wide.handleDrop(drop)
        rowDrop(panel, 0).handleDrop(drop)
        compare(editCalls(), [])
    }

    function test_rowDrags_data() {
        const effect = "application/x-ornik-effect"
        const audioEffect = "application/x-ornik-audio-effect"
        const shape = "application/x-ornik-shape"
        const transition = "application/x-ornik-transition"
        return [
            { tag: "effect over a clip", row: 0, key: effect, id: "blur", x: 125, highlight: [0, 1],
              dropped: [["addEffect", 0, 1, "blur"], ["selectClip", 0, 1]] },
            { tag: "effect over empty row space", row: 0, key: effect, id: "blur", x: 300, highlight: [-1, -1],
              dropped: [] },
            { tag: "effect with an empty id", row: 0, key: effect, id: "", x: 50, highlight: [0, 0], dropped: [] },
            { tag: "audio effect over a clip of a text row", row: 1, key: audioEffect, id: "echo", x: 100,
              highlight: [1, 0], dropped: [["addAudioEffect", 1, 0, "echo"], ["selectClip", 1, 0]] },
            { tag: "shape over a shape row", row: 2, key: shape, id: "star", x: 150, outline: [2, 3, 5],
              dropped: [["addShapeClipAt", "star", 2, 3]] },
            { tag: "shape over a video row", row: 0, key: shape, id: "star", x: 150, outline: [-1],
              dropped: [["addShapeClipAt", "star", 0, 3]] },
            { tag: "transition near a cut", row: 0, key: transition, id: "wipe", x: 105, outline: [-1],
              highlight: [-1, -1], dropped: [["addTransition", 0, 0, "wipe", 0.5]] },
            { tag: "transition away from a cut", row: 0, key: transition, id: "wipe", x: 150, outline: [-1],
              dropped: [] },
            { tag: "media on an accepting row", row: 3, key: "text/plain", text: "0", x: 150, y: 10,
              outline: [3, 3, 4], dropped: [["addClipFromAssetAt", 0, 3, 3]] },
            { tag: "media on a row that does not take it", row: 1, key: "text/plain", text: "0", x: 150, y: 10,
              outline: [3, 7, 1], dropped: [["addClipFromAssetOnNewTrack", 0, 3]] },
        ]
    }

    function test_rowDrags(data) {
        const panel = makePanel(rowTracks)
        const area = rowDrop(panel, data.row)
        const payload = {}
        payload[data.key] = data.id !== undefined ? data.id : data.text
        const drop = fakeDrop([data.key], data.text || "", data.x, data.y || 20, payload)
        // A stale outline on row 3 and a stale highlight show what each kind clears.
        panel.dragState.dropTrackIndex = 3
        panel.dragState.dropStartSeconds = 7
        panel.dragState.dropDurationSeconds = 1
        panel.dragState.effectDropTrackIndex = 3
        panel.dragState.effectDropClipIndex = 0

        area.updateAssetPreview(drop)
        if (data.highlight)
            compare([panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex], data.highlight)
        else
            compare([panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex], [-1, -1])
        if (data.outline) {
            compare(panel.dragState.dropTrackIndex, data.outline[0])
            if (data.outline[0] >= 0 && data.outline.length > 1) {
                fuzzyCompare(panel.dragState.dropStartSeconds, data.outline[1], 1e-6)
                fuzzyCompare(panel.dragState.dropDurationSeconds, data.outline[2], 1e-6)
            }
        }
        verify(!panel.dragState.dropCreatesNewTrack)

        area.handleDrop(drop)
        compare(editCalls(), data.dropped)
        if (data.key !== "text/plain" && data.key !== "application/x-ornik-transition")
            compare([panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex], [-1, -1])
    }

    function test_leaving() {
        const panel = makePanel(withClips)
        const area = rowDrop(panel, 0)
        const wide = findChild(panel, "timelineAssetDrop")
        dirtyPreview(panel)
        panel.dragState.effectDropTrackIndex = 0
        panel.dragState.effectDropClipIndex = 0
        area.exited()
        compare([panel.dragState.dropTrackIndex, panel.dragState.snapGuideSeconds, panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex],
                [-1, -1, -1, -1])
        verify(panel.dragState.dropCreatesNewTrack)

        dirtyPreview(panel)
        wide.exited()
        compare([panel.dragState.dropTrackIndex, panel.dragState.dropCreatesNewTrack, panel.dragState.snapGuideSeconds], [-1, false, -1])

        EditorState.draggingAssetIndex = 1
        dirtyPreview(panel)
        wide.handleDrop(fakeDrop(["text/plain"], "", 100, 24 + 80))
        compare([panel.dragState.dropTrackIndex, panel.dragState.dropCreatesNewTrack, panel.dragState.snapGuideSeconds], [-1, false, -1])
        compare(editCalls(), [["addClipFromAssetAt", 1, 1, 2]])
    }

    function test_transitionLeftClipAtPosition_data() {
        const touching = [{ start: 0, duration: 2 }, { start: 2, duration: 2 }]
        const overlapping = [{ start: 0, duration: 3 }, { start: 2, duration: 2 }]
        const three = [{ start: 0, duration: 2 }, { start: 2, duration: 0.5 }, { start: 2.5, duration: 1.5 }]
        return [
            { tag: "touching: 2.2 s", type: "video", clips: touching, seconds: 2.2, left: 0 },
            { tag: "touching: 2.25 s, end included", type: "video", clips: touching, seconds: 2.25, left: 0 },
            { tag: "touching: 1.75 s, start included", type: "video", clips: touching, seconds: 1.75, left: 0 },
            { tag: "touching: 2.3 s", type: "video", clips: touching, seconds: 2.3, left: -1 },
            { tag: "touching, listed out of order", type: "video", clips: [touching[1], touching[0]], seconds: 2, left: 1 },
            { tag: "a gap of 2 ms", type: "video", clips: [touching[0], { start: 2.002, duration: 1 }], seconds: 2,
              left: -1 },
            { tag: "overlapping: 2.5 s", type: "video", clips: overlapping, seconds: 2.5, left: 0 },
            { tag: "overlapping: 3.1 s", type: "video", clips: overlapping, seconds: 3.1, left: -1 },
            { tag: "shape track", type: "shape", clips: touching, seconds: 2.2, left: 0 },
            { tag: "audio track", type: "audio", clips: touching, seconds: 2.2, left: -1 },
            { tag: "text track", type: "text", clips: overlapping, seconds: 2.5, left: -1 },
            { tag: "subtitle track", type: "subtitle", clips: touching, seconds: 2, left: -1 },
            { tag: "two regions: the nearer midpoint", type: "video", clips: three, seconds: 2.3, left: 1 },
            { tag: "two regions: a tie keeps the first", type: "video", clips: three, seconds: 2.25, left: 0 },
        ]
    }

    function test_transitionLeftClipAtPosition(data) {
        const panel = makePanel([{ type: data.type, heightScale: 1, clips: data.clips }])
        compare(panel.geometry.transitionLeftClipAtPosition(0, data.seconds * 50), data.left)
        panel.zoom = 2
        compare(panel.geometry.transitionLeftClipAtPosition(0, data.seconds * 100), data.left)
        compare(panel.geometry.transitionLeftClipAtPosition(1, data.seconds * 100), -1)
        compare(panel.geometry.transitionLeftClipAtPosition(-1, data.seconds * 100), -1)
    }

    function test_applyTransitionDrop() {
        const panel = makePanel(rowTracks)
        panel.dragState.applyTransitionDrop(0, 110, "wipe")
        panel.dragState.applyTransitionDrop(0, 150, "wipe")
        panel.dragState.applyTransitionDrop(0, 100, "")
        panel.dragState.applyTransitionDrop(1, 100, "wipe")
        compare(editCalls(), [["addTransition", 0, 0, "wipe", 0.5]])
    }

    // Internal drags carry keys and positions: the effect drag reaches the row under the hot spot,
    // the media drag the panel-wide area only while the library says it drags an asset.
    function dragTo(item, x, y) {
        const point = item.mapToItem(testCase, x, y)
        dragger.x = point.x - dragger.Drag.hotSpot.x
        dragger.y = point.y - dragger.Drag.hotSpot.y
    }

    function test_routingOfInternalDrags() {
        const panel = makePanel(rowTracks)
        waitForRendering(panel)
        const wide = findChild(panel, "timelineAssetDrop")
        const firstRow = row(panel, 0)

        dragger.Drag.keys = ["application/x-ornik-effect"]
        dragTo(firstRow, 125, 30)
        dragger.Drag.active = true
        tryCompare(panel.dragState, "effectDropClipIndex", 1)
        compare(panel.dragState.effectDropTrackIndex, 0)
        dragTo(firstRow, 50, 30)
        tryCompare(panel.dragState, "effectDropClipIndex", 0)
        dragTo(testCase, 5, testCase.height - 5)
        tryCompare(panel.dragState, "effectDropClipIndex", -1)
        compare(panel.dragState.effectDropTrackIndex, -1)
        dragger.Drag.active = false

        dragger.Drag.keys = ["text/plain"]
        dragTo(firstRow, 300, 30)
        dragger.Drag.active = true
        tryVerify(() => rowDrop(panel, 0).containsDrag)
        verify(!wide.containsDrag)
        dragger.Drag.active = false

        EditorState.draggingAssetIndex = 0
        verify(wide.enabled)
        dragTo(firstRow, 300, 30)
        dragger.Drag.active = true
        tryVerify(() => wide.containsDrag)
        verify(!rowDrop(panel, 0).containsDrag)
        compare(panel.dragState.dropTrackIndex, 0)
        dragger.Drag.active = false
    }
}
