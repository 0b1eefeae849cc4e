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
        compare(cases.map(pair => panel.trackIndexAtY(pair[0])), cases.map(pair => pair[1]))
        EditorState._tracks = []
        compare(panel.trackIndexAtY(0), -1)
    }

    function test_clipIndexAtPosition() {
        const panel = makePanel(threeTracks)
        // Track 0: [0, 2) and [2, 5); track 1 overlapping [1, 5) and [3, 7); at zoom 1, 50 px per second.
        const cases = [
            [0, 0, 0], [0, 99.9, 0], [0, 100, 1], [0, 249.9, 1], [0, 250, -1], [0, -1, -1],
            [1, 175, 0], [1, 250, 1], [1, 40, -1],
            [2, 10, -1], [3, 10, -1], [-1, 10, -1],
        ]
        compare(cases.map(c => panel.clipIndexAtPosition(c[0], c[1])), cases.map(c => c[2]))
        panel.zoom = 2
        compare(panel.clipIndexAtPosition(0, 199), 0)
        compare(panel.clipIndexAtPosition(0, 200), 1)
    }

    function test_timelineHasClips() {
        const panel = makePanel([])
        verify(!panel.timelineHasClips())
        EditorState._tracks = [{ type: "video", clips: [] }, { type: "audio" }]
        verify(!panel.timelineHasClips())
        EditorState._tracks = threeTracks
        verify(panel.timelineHasClips())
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
        const result = panel.snapClipStart(row.desired, row.duration)
        fuzzyCompare(result.start, row.start, 1e-6)
        fuzzyCompare(result.guide, row.guide, 1e-6)
    }

    function test_landingPreviewState() {
        const panel = makePanel(snapTracks)
        panel.dropCreatesNewTrack = true
        panel.showLandingPreview(1, 3, 2)
        // The end (5) snaps to 4.9.
        compare(panel.dropTrackIndex, 1)
        fuzzyCompare(panel.dropStartSeconds, 2.9, 1e-6)
        compare(panel.dropDurationSeconds, 2)
        fuzzyCompare(panel.snapGuideSeconds, 4.9, 1e-6)
        verify(panel.dropCreatesNewTrack)

        panel.clearLandingOutline()
        compare(panel.dropTrackIndex, -1)
        compare(panel.snapGuideSeconds, -1)
        verify(panel.dropCreatesNewTrack, "the new-track preview stays")
        fuzzyCompare(panel.dropStartSeconds, 2.9, 1e-6)
        compare(panel.dropDurationSeconds, 2)

        panel.showLandingPreview(0, 6, 1)
        panel.clearLandingPreview()
        compare(panel.dropTrackIndex, -1)
        compare(panel.snapGuideSeconds, -1)
        verify(!panel.dropCreatesNewTrack)
        compare(panel.dropStartSeconds, 6)
        compare(panel.dropDurationSeconds, 1)
    }

    function test_effectDropHighlight() {
        const panel = makePanel(threeTracks)
        // 3.5 s lies in both overlapping clips of track 1: the first in the list.
        panel.updateEffectDropHighlight(1, 175)
        compare([panel.effectDropTrackIndex, panel.effectDropClipIndex], [1, 0])
        verify(clipItem(panel, 1, 0).effectDropTarget)
        verify(!clipItem(panel, 1, 1).effectDropTarget)
        panel.updateEffectDropHighlight(0, 260)
        compare([panel.effectDropTrackIndex, panel.effectDropClipIndex], [-1, -1])
        panel.updateEffectDropHighlight(7, 10)
        compare([panel.effectDropTrackIndex, panel.effectDropClipIndex], [-1, -1])
        panel.updateEffectDropHighlight(0, 10)
        panel.clearEffectDropHighlight()
        compare([panel.effectDropTrackIndex, panel.effectDropClipIndex], [-1, -1])
        verify(!clipItem(panel, 0, 0).effectDropTarget)
    }

    function test_moveFollow() {
        // Three selected clips: the leader 0/0 and the followers 0/1 and 1/1; 1/0 is not selected.
        EditorState._selection = [{ track: 0, clip: 0 }, { track: 0, clip: 1 }, { track: 1, clip: 1 }]
        const panel = makePanel(threeTracks)
        const items = [clipItem(panel, 0, 0), clipItem(panel, 0, 1), clipItem(panel, 1, 0), clipItem(panel, 1, 1)]
        const rest = items.map(item => item.x)
        const ys = items.map(item => item.y)

        panel.updateMoveFollow(25)
        compare(panel.moveFollowDeltaX, 0)
        verify(!panel.moveFollowActive)

        panel.beginMoveFollow(0, 0)
        verify(panel.moveFollowActive)
        compare([panel.moveLeaderTrack, panel.moveLeaderClip, panel.moveFollowDeltaX], [0, 0, 0])
        panel.updateMoveFollow(40)
        compare(items.map(item => item.x - rest[items.indexOf(item)]), [0, 40, 0, 40])
        compare(items.map(item => item.y), ys)

        let seenAtClear = null
        const record = () => {
            if (!panel.moveFollowActive)
                seenAtClear = [panel.moveLeaderTrack, panel.moveLeaderClip, items[1].x - rest[1]]
        }
        panel.moveFollowActiveChanged.connect(record)
        panel.clearMoveFollow()
        panel.moveFollowActiveChanged.disconnect(record)
        compare(seenAtClear, [0, 0, 0], "inactive while the leader is still set, followers already back")
        compare([panel.moveLeaderTrack, panel.moveLeaderClip, panel.moveFollowDeltaX], [-1, -1, 0])
        compare(items.map(item => item.x), rest)

        panel.updateMoveFollow(30)
        compare(panel.moveFollowDeltaX, 0)
    }

    function test_assetDropTopSlop() {
        const panel = makePanel(threeTracks)
        compare(panel.assetDropTopSlop, 0)
        EditorState.draggingAssetIndex = 0
        compare(panel.assetDropTopSlop, 24)
        EditorState._tracks = [{ type: "video", clips: [] }]
        compare(panel.assetDropTopSlop, 0)
        EditorState._tracks = threeTracks
        compare(panel.assetDropTopSlop, 24)
        EditorState.draggingAssetIndex = -1
        compare(panel.assetDropTopSlop, 0)
    }

    function test_snapGuide() {
        const panel = makePanel(threeTracks)
        const guide = findChild(panel, "snapGuide")
        const label = findChild(panel, "snapLabel")
        const box = findChild(panel, "snapLabelBox")
        compare(guide.parent, findChild(panel, "timelineContent"))
        verify(!guide.visible)
        compare(guide.opacity, 0)

        panel.snapGuideSeconds = 75.4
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

        panel.snapGuideSeconds = -1
        verify(guide.visible, "fades out")
        tryCompare(guide, "visible", false, 1000)
        compare(guide.opacity, 0)
    }
}
