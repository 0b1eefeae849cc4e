import QtQuick
import QtTest
import Ornik
import OrnikTest

// The timeline's track rows on the real controller: three touching video clips of a generated file;
// a click on the first cut's hotspot leaves a crossfade between the clips, selected, while the second
// cut keeps its empty hotspot.
TestCase {
    id: testCase
    name: "TrackRowsReal"
    when: windowShown
    visible: true
    width: 1000
    height: 300

    Component {
        id: panelComponent
        TimelinePanel {
            width: testCase.width
            height: testCase.height
            zoom: 2
        }
    }

    function region(panel, trackIndex, clipIndex) {
        const row = findChild(panel, "trackRows").itemAt(trackIndex)
        return findChild(row, "regionRepeater").itemAt(clipIndex)
    }

    function test_1_clickOnACutAddsASelectedCrossfade() {
        const url = RealMode.makeMedia("qml-trackrows-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                                 "-c:v", "mpeg4", "-q:v", "5"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")

        EditorState.addClipFromAsset(0)
        compare(EditorState.tracks.length, 1)
        compare(EditorState.tracks[0].type, "video")
        const length = EditorState.tracks[0].clips[0].duration
        fuzzyCompare(length, 2, 0.05)
        EditorState.addClipFromAssetAt(0, 0, length)
        EditorState.addClipFromAssetAt(0, 0, 2 * length)
        const clips = EditorState.tracks[0].clips
        compare(clips.length, 3)
        fuzzyCompare(clips[1].start, clips[0].start + clips[0].duration, 1e-6)
        fuzzyCompare(clips[2].start, clips[1].start + clips[1].duration, 1e-6)

        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const first = region(panel, 0, 0)
        const second = region(panel, 0, 1)
        verify(first.visible && second.visible)
        verify(!first.hasTransition)
        fuzzyCompare(first.width, 50, 1e-6)

        mouseClick(first)
        const transition = EditorState.transitionBetweenClips(0, 0)
        compare(transition.kind, "crossfade")
        fuzzyCompare(transition.duration, 0.5, 1e-6)
        fuzzyCompare(transition.start, length - 0.25, 1e-6)
        fuzzyCompare(transition.end, length + 0.25, 1e-6)
        compare(EditorState.selectedTransitionTrack, 0)
        compare(EditorState.selectedTransitionLeftClip, 0)
        compare(region(panel, 0, 0), first)
        verify(first.hasTransition)
        verify(first.transitionSelected)
        compare(findChild(first, "transitionBody").border.width, 2)
        verify(EditorState.selectionContains(0, 0))
        verify(!second.hasTransition)
        verify(!second.transitionSelected)

        // Undo takes the crossfade away from the same region.
        EditorState.undo()
        verify(!first.hasTransition)
        verify(first.visible)
        EditorState.redo()
        verify(first.hasTransition)

        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-transition-regions-real.png"))
    }
}
