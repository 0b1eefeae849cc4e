import QtQuick
import QtTest
import Ornik
import OrnikTest

// Speech to subtitles from the audio tab, with the engine tests' tiny speech model (graphs made at test
// time, decoders scripted to say "hello") placed in the data folder's speech-model folder and the AI
// engine in the data folder's runtime folder: no variable names either. The job puts a subtitle clip
// with its cue on the timeline.
TestCase {
    id: testCase
    name: "AssistedSpeechJob"
    when: windowShown
    visible: true
    width: 400
    height: 760

    Component {
        id: panelComponent
        PropertiesPanel {
            anchors.fill: parent
        }
    }

    property var panel: null

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        const error = RealMode.placeSpeechModelInDataFolder()
        compare(error, "")
        // Made after the model is in place: the tab reads the readiness when it is made.
        panel = panelComponent.createObject(testCase)
        verify(panel)
    }

    function test_speechJobPutsCuesOnTheTimeline() {
        const url = RealMode.makeMedia("qml-assisted-tone-3s.wav",
                                       ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3",
                                        "-c:a", "pcm_s16le"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        const audioTrack = EditorState.tracks.findIndex(track => track.clips.length > 0)
        verify(audioTrack >= 0)
        EditorState.selectClip(audioTrack, 0)
        compare(EditorState.selectedClipData.kind, "audio")
        mouseClick(part(panel, "tab_audio"))

        verify(!part(panel, "whisperPlacement").visible)
        const create = part(panel, "createCaptionsButton")
        verify(create.visible && create.enabled)
        verify(part(panel, "subtitleLanguageBox").visible)
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 100)
        grabImage(testCase).save(TestEnvironment.artifactPath("assisted-speech-ready.png"))
        mouseClick(create)
        tryVerify(() => EditorState.subtitleGenerating, 5000)
        tryVerify(() => !EditorState.subtitleGenerating, 120000, "the job ends")
        compare(EditorState.lastMessage, "Subtitles generated")

        const subtitleTrack = EditorState.tracks.findIndex(track => track.type === "subtitle")
        verify(subtitleTrack >= 0, "a subtitle track")
        compare(EditorState.tracks[subtitleTrack].clips.length, 1)
        EditorState.selectClip(subtitleTrack, 0)
        const cues = EditorState.selectedClipData.subtitleCues
        compare(cues.length, 1)
        compare(cues[0].text, "hello")
        fuzzyCompare(cues[0].start, 0, 1e-6)
        fuzzyCompare(cues[0].end, 3, 1e-3)
    }
}
