import QtQuick
import QtTest
import Ornik
import OrnikTest

// Library drops on the real controller and asset library: a 2 s testsrc2 file, imported and probed,
// dropped over the single empty video track of a new project lands there at the pointer time,
// selected; the landing outline on a row and the new-track preview are grabbed for a look.
TestCase {
    id: testCase
    name: "DropsReal"
    when: windowShown
    visible: true
    width: 1000
    height: 300

    readonly property int desktopDark: 2
    property int assetIndex: -1

    SignalSpy {
        id: metadataSpy
        target: AssetLibrary
        signalName: "assetMetadataChanged"
    }

    TimelinePanel {
        id: panel
        anchors.fill: parent
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState.newProject()
        const url = RealMode.makeMedia("qml-drops-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                            "-c:v", "mpeg4", "-q:v", "5"])
        verify(url.toString() !== "")
        const before = AssetLibrary.count
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", before + 1, 20000)
        assetIndex = before
        tryVerify(() => metadataSpy.count > 0 && AssetLibrary.assetAt(assetIndex).durationSeconds > 1.9, 20000,
                  "the file is probed")
    }

    function cleanup() {
        EditorState.draggingAssetIndex = -1
        panel.dragState.clearLandingPreview()
    }

    function test_1_dropOnTheEmptyVideoTrack() {
        compare(EditorState.tracks.length, 1)
        compare(EditorState.tracks[0].type, "video")
        compare(EditorState.tracks[0].clips.length, 0)
        compare(panel.zoom, 1)

        panel.dragState.performAssetDrop(assetIndex, 150, 30)
        compare(EditorState.tracks.length, 1)
        const clips = EditorState.tracks[0].clips
        compare(clips.length, 1)
        fuzzyCompare(clips[0].start, 3, 1e-6)
        fuzzyCompare(clips[0].duration, 2, 0.05)
        compare(EditorState.selectedTrack, 0)
        compare(EditorState.selectedClip, 0)
        verify(EditorState.selectionContains(0, 0))
    }

    function test_2_outlineAndNewTrackPreview() {
        EditorState.draggingAssetIndex = assetIndex
        compare(panel.dragState.assetDropTopSlop, 24)
        const wide = findChild(panel, "timelineAssetDrop")
        verify(wide.enabled)
        const firstRow = findChild(panel, "trackRows").itemAt(0)

        // Just past the clip's end at 5 s: the outline snaps onto it, with the guide.
        panel.dragState.updateAssetDropPreview(assetIndex, 252.5, 24 + 30)
        compare(panel.dragState.dropTrackIndex, 0)
        verify(!panel.dragState.dropCreatesNewTrack)
        fuzzyCompare(panel.dragState.dropStartSeconds, 5, 1e-6)
        fuzzyCompare(panel.dragState.snapGuideSeconds, 5, 1e-6)
        verify(findChild(firstRow, "landingOutline").visible)
        tryCompare(findChild(panel, "snapGuide"), "opacity", 1)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-drop-outline-real.png"))

        // In the band above the first row: a new video track would take it.
        panel.dragState.updateAssetDropPreview(assetIndex, 400, 10)
        verify(panel.dragState.dropCreatesNewTrack)
        compare(panel.dragState.dropTrackIndex, -1)
        verify(findChild(firstRow, "newTrackMarker").visible)
        verify(!findChild(firstRow, "landingOutline").visible)
        compare(findChild(panel, "newTrackLandingPreview").height, Theme.trackHeightVideo)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-drop-newtrack-real.png"))

        // Dropped there, the clip goes onto a new track at the top.
        panel.dragState.performAssetDrop(assetIndex, 400, 10)
        compare(EditorState.tracks.length, 2)
        compare(EditorState.tracks[0].type, "video")
        compare(EditorState.tracks[0].clips.length, 1)
        fuzzyCompare(EditorState.tracks[0].clips[0].start, 8, 1e-6)
        compare(EditorState.tracks[1].clips.length, 1)
    }
}
