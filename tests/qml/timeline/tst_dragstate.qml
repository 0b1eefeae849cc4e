import QtQuick
import QtTest
import Ornik
import OrnikTest

// The timeline's hit tests and shared drag state on mock tracks: lookups, snapping a span, the
// landing preview, the effect-drop target, move follow and the snap guide.
TestCase {
    id: testCase
    name: "TimelineDragState"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    readonly property int desktopDark: 2
    // Video, audio and text at scale 1: rows 0–65, 71–121 and 127–152 in track-column y.
    readonly property var threeTracks: [
        { type: "video", heightScale: 1, clips: [{ start: 0, duration: 2 }, { start: 2, duration: 3 }] },
        { type: "audio", heightScale: 1, clips: [{ start: 1, duration: 4 }, { start: 3, duration: 4 }] },
        { type: "text", heightScale: 1, clips: [] },
    ]
    // Snap targets (besides 0 and the playhead at 0) at 4.9, 10 and 20.
    readonly property var snapTracks: [
        { type: "video", heightScale: 1, clips: [{ start: 0, duration: 4.9 }, { start: 10, duration: 10 }] },
        { type: "audio", heightScale: 1, clips: [] },
    ]

    Component {
        id: panelComponent
        TimelinePanel {
            width: 930
            height: 340
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._tracks = []
        EditorState._durationSeconds = 30
        EditorState.playheadSeconds = 0
        EditorState.snapEnabled = true
        EditorState._selection = []
        EditorState.draggingAssetIndex = -1
        EditorState._assetTrackTypes = []
        EditorState._calls = []
    }

    function makePanel(tracks) {
        EditorState._tracks = tracks
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        return panel
    }

    function clipItem(panel, trackIndex, clipIndex) {
        const row = findChild(panel, "trackRows").itemAt(trackIndex)
        return findChild(row, "clipRepeater").itemAt(clipIndex)
    }

    function test_trackIndexAtY() {
        const panel = makePanel(threeTracks)
        const cases = [[0, 0], [64.9, 0], [65, -1], [68, -1], [71, 1], [120.9, 1], [121, -1], [127, 2], [151.9, 2],
                       [152, -1], [400, -1], [-1, -1], [-0.1, -1]]
        compare(cases.map(pair => panel.geometry.trackIndexAtY(pair[0])), cases.map(pair => pair[1]))
        EditorState._tracks = []
        compare(panel.geometry.trackIndexAtY(0), -1)
    }

    function test_clipIndexAtPosition() {
        const panel = makePanel(threeTracks)
        // Track 0: [0, 2) and [2, 5); track 1 overlapping [1, 5) and [3, 7); at zoom 1, 50 px per second.
        const cases = [
            [0, 0, 0], [0, 99.9, 0], [0, 100, 1], [0, 249.9, 1], [0, 250, -1], [0, -1, -1],
            [1, 175, 0], [1, 250, 1], [1, 40, -1],
            [2, 10, -1], [3, 10, -1], [-1, 10, -1],
        ]
        compare(cases.map(c => panel.geometry.clipIndexAtPosition(c[0], c[1])), cases.map(c => c[2]))
        panel.zoom = 2
        compare(panel.geometry.clipIndexAtPosition(0, 199), 0)
        compare(panel.geometry.clipIndexAtPosition(0, 200), 1)
    }

    function test_timelineHasClips() {
        const panel = makePanel([])
        verify(!panel.geometry.timelineHasClips())
        EditorState._tracks = [{ type: "video", clips: [] }, { type: "audio" }]
        verify(!panel.geometry.timelineHasClips())
        EditorState._tracks = threeTracks
        verify(panel.geometry.timelineHasClips())
    }

    function test_snapClipStart_data() {
        return [
            { tag: "end nearer", desired: 10.12, duration: 9.83, start: 10.17, guide: 20 },
            { tag: "equal distances: the start", desired: 10.125, duration: 9.75, start: 10, guide: 10 },
            { tag: "start at 0, end snaps", desired: 0, duration: 4.95, start: -0.05, guide: 4.9 },
            { tag: "only the start near", desired: 9.9, duration: 3, start: 10, guide: 10 },
            { tag: "nothing near", desired: 6, duration: 2, start: 6, guide: -1 },
            { tag: "off: near targets", desired: 10.12, duration: 9.83, off: true, start: 10.12, guide: -1 },
            { tag: "off: before 0", desired: -0.3, duration: 2, off: true, start: -0.3, guide: -1 },
        ]
    }

    function test_snapClipStart(row) {
        const panel = makePanel(snapTracks)
        EditorState.snapEnabled = !row.off
        const result = panel.dragState.snapClipStart(row.desired, row.duration)
        fuzzyCompare(result.start, row.start, 1e-6)
        fuzzyCompare(result.guide, row.guide, 1e-6)
    }

    function test_landingPreviewState() {
        const panel = makePanel(snapTracks)
        panel.dragState.dropCreatesNewTrack = true
        panel.dragState.showLandingPreview(1, 3, 2)
        // The end (5) snaps to 4.9.
        compare(panel.dragState.dropTrackIndex, 1)
        fuzzyCompare(panel.dragState.dropStartSeconds, 2.9, 1e-6)
        compare(panel.dragState.dropDurationSeconds, 2)
        fuzzyCompare(panel.dragState.snapGuideSeconds, 4.9, 1e-6)
        verify(panel.dragState.dropCreatesNewTrack)

        panel.dragState.clearLandingOutline()
        compare(panel.dragState.dropTrackIndex, -1)
        compare(panel.dragState.snapGuideSeconds, -1)
        verify(panel.dragState.dropCreatesNewTrack, "the new-track preview stays")
        fuzzyCompare(panel.dragState.dropStartSeconds, 2.9, 1e-6)
        compare(panel.dragState.dropDurationSeconds, 2)

        panel.dragState.showLandingPreview(0, 6, 1)
        panel.dragState.clearLandingPreview()
        compare(panel.dragState.dropTrackIndex, -1)
        compare(panel.dragState.snapGuideSeconds, -1)
        verify(!panel.dragState.dropCreatesNewTrack)
        compare(panel.dragState.dropStartSeconds, 6)
        compare(panel.dragState.dropDurationSeconds, 1)
    }

    function test_effectDropHighlight() {
        const panel = makePanel(threeTracks)
        // 3.5 s lies in both overlapping clips of track 1: the first in the list.
        panel.dragState.updateEffectDropHighlight(1, 175)
        compare([panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex], [1, 0])
        verify(clipItem(panel, 1, 0).effectDropTarget)
        verify(!clipItem(panel, 1, 1).effectDropTarget)
        panel.dragState.updateEffectDropHighlight(0, 260)
        compare([panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex], [-1, -1])
        panel.dragState.updateEffectDropHighlight(7, 10)
        compare([panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex], [-1, -1])
        panel.dragState.updateEffectDropHighlight(0, 10)
        panel.dragState.clearEffectDropHighlight()
        compare([panel.dragState.effectDropTrackIndex, panel.dragState.effectDropClipIndex], [-1, -1])
        verify(!clipItem(panel, 0, 0).effectDropTarget)
    }

    function test_moveFollow() {
        // Three selected clips: the leader 0/0 and the followers 0/1 and 1/1; 1/0 is not selected.
        EditorState._selection = [{ track: 0, clip: 0 }, { track: 0, clip: 1 }, { track: 1, clip: 1 }]
        const panel = makePanel(threeTracks)
        const items = [clipItem(panel, 0, 0), clipItem(panel, 0, 1), clipItem(panel, 1, 0), clipItem(panel, 1, 1)]
        const rest = items.map(item => item.x)
        const ys = items.map(item => item.y)

        panel.dragState.updateMoveFollow(25)
        compare(panel.dragState.moveFollowDeltaX, 0)
        verify(!panel.dragState.moveFollowActive)

        panel.dragState.beginMoveFollow(0, 0)
        verify(panel.dragState.moveFollowActive)
        compare([panel.dragState.moveLeaderTrack, panel.dragState.moveLeaderClip, panel.dragState.moveFollowDeltaX], [0, 0, 0])
        panel.dragState.updateMoveFollow(40)
        compare(items.map(item => item.x - rest[items.indexOf(item)]), [0, 40, 0, 40])
        compare(items.map(item => item.y), ys)

        let seenAtClear = null
        const record = () => {
            if (!panel.dragState.moveFollowActive)
                seenAtClear = [panel.dragState.moveLeaderTrack, panel.dragState.moveLeaderClip, items[1].x - rest[1]]
        }
        panel.dragState.moveFollowActiveChanged.connect(record)
        panel.dragState.clearMoveFollow()
        panel.dragState.moveFollowActiveChanged.disconnect(record)
        compare(seenAtClear, [0, 0, 0], "inactive while the leader is still set, followers already back")
        compare([panel.dragState.moveLeaderTrack, panel.dragState.moveLeaderClip, panel.dragState.moveFollowDeltaX], [-1, -1, 0])
        compare(items.map(item => item.x), rest)

        panel.dragState.updateMoveFollow(30)
        compare(panel.dragState.moveFollowDeltaX, 0)
    }

    function test_assetDropTopSlop() {
        const panel = makePanel(threeTracks)
        compare(panel.dragState.assetDropTopSlop, 0)
        EditorState.draggingAssetIndex = 0
        compare(panel.dragState.assetDropTopSlop, 24)
        EditorState._tracks = [{ type: "video", clips: [] }]
        compare(panel.dragState.assetDropTopSlop, 0)
        EditorState._tracks = threeTracks
        compare(panel.dragState.assetDropTopSlop, 24)
        EditorState.draggingAssetIndex = -1
        compare(panel.dragState.assetDropTopSlop, 0)
    }

    function test_snapGuide() {
        const panel = makePanel(threeTracks)
        const guide = findChild(panel, "snapGuide")
        const label = findChild(panel, "snapLabel")
        const box = findChild(panel, "snapLabelBox")
        compare(guide.parent, findChild(panel, "timelineContent"))
        verify(!guide.visible)
        compare(guide.opacity, 0)

        panel.dragState.snapGuideSeconds = 75.4
        compare(guide.x, 75.4 * 50)
        compare(guide.y, 46)
        compare(guide.width, 1)
        compare(guide.height, 152)
        compare(guide.z, 6)
        verify(Qt.colorEqual(guide.color, Theme.snapGuide))
        compare(label.text, "01:15")
        verify(Qt.colorEqual(label.color, Theme.overlayColor))
        compare(label.font.family, "monospace")
        compare(label.font.pixelSize, 9)
        verify(Qt.colorEqual(box.color, Theme.snapGuide))
        compare(box.width, label.implicitWidth + 8)
        compare(box.height, label.implicitHeight + 4)
        compare(box.x + box.width / 2, guide.width / 2)
        compare(box.y, 0)
        tryCompare(guide, "opacity", 1, 1000)
        verify(guide.visible)

        panel.zoom = 2
        compare(guide.x, 75.4 * 100)

        panel.dragState.snapGuideSeconds = -1
        verify(guide.visible, "fades out")
        tryCompare(guide, "visible", false, 1000)
        compare(guide.opacity, 0)
    }
}
