import QtQuick
import QtTest
import Ornik
import OrnikTest

// The subtitle generation progress dialog on the real controller, whose speech runs use a stand-in
// recogniser that keeps reporting until cancelled or released: the dialog follows the run, Escape
// cancels it, and a released run closes the dialog and adds the captions.
TestCase {
    id: testCase
    name: "SubtitleProgressDialogReal"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property int desktopDark: 2
    // Every opening of the dialog, counted.
    property int openings: 0

    Rectangle {
        anchors.fill: parent
        color: Theme.appBackground
    }

    SubtitleProgressDialog {
        id: dialog
        onAboutToShow: testCase.openings += 1
    }

    function inside(name) {
        if (dialog.contentItem.objectName === name)
            return dialog.contentItem
        return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
    }

    function audioTrack() {
        return EditorState.tracks.findIndex(track => track.type === "audio" && track.clips.length > 0)
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        RealMode.holdSpeechRuns()
        const tone = RealMode.makeMedia("qml-subtitle-progress-tone.wav",
                                        ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                         "-c:a", "pcm_s16le"])
        verify(tone.toString() !== "")
        AssetLibrary.importUrls([tone])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        verify(audioTrack() >= 0)
    }

    function test_1_escapeCancelsTheRun() {
        EditorState.generateSubtitlesForClip(audioTrack(), 0, "")
        verify(EditorState.subtitleGenerating)
        tryCompare(dialog, "opened", true, 5000)
        verify(TestEnvironment.holdWindowActive(testCase))
        tryCompare(inside("statusText"), "text", "Listening…", 20000)
        const ring = inside("progressRing")
        verify(!ring.indeterminate)
        compare(findChild(ring, "percentage").text, "55%")
        tryVerify(() => Math.abs(findChild(ring, "ring").value - 0.55) < 1e-6, 5000)
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath("subtitle-progress-dialog-real.png"))

        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false, 5000)
        tryCompare(EditorState, "subtitleGenerating", false, 20000)
        compare(EditorState.subtitleGenStatus, "Subtitle generation cancelled")
        compare(EditorState.subtitleGenProgress, 0)
        compare(dialog.visible, false, "the end of the cancelled run finds it closed")
        compare(openings, 1)
    }

    function test_2_aReleasedRunClosesTheDialog() {
        const tracksBefore = EditorState.tracks.length
        EditorState.generateSubtitlesForClip(audioTrack(), 0, "")
        tryCompare(dialog, "opened", true, 5000)
        compare(openings, 2, "the next run opens it again")
        tryCompare(inside("statusText"), "text", "Listening…", 20000)
        RealMode.releaseSpeech()
        tryCompare(EditorState, "subtitleGenerating", false, 20000)
        tryCompare(dialog, "visible", false, 5000)
        compare(EditorState.subtitleGenStatus, "Done")
        const subtitles = EditorState.tracks.filter(track => track.type === "subtitle")
        verify(subtitles.length > 0 && EditorState.tracks.length >= tracksBefore)
        compare(subtitles[0].clips.length, 1)
    }
}
