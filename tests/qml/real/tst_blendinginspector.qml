import QtQuick
import QtTest
import Ornik
import OrnikTest

// The blending tab of the properties panel on the real controller, on a generated video clip and a
// generated tone: "Screen" picked from the list is stored and is one undo step, the reset returns the
// clip to "normal", picking the current mode again is still a step, undo walks back, and the audio
// clip shows only the placeholder.
TestCase {
    id: testCase
    name: "BlendingInspectorReal"
    when: windowShown
    visible: true
    width: 400
    height: 600

    PropertiesPanel {
        id: panel
        anchors.fill: parent
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "blendingInspector")
    }

    function clip() {
        return EditorState.selectedClipData
    }

    function trackOfKind(type) {
        return EditorState.tracks.findIndex(track => track.type === type && track.clips.length > 0)
    }

    function selectVideo() {
        EditorState.selectClip(trackOfKind("video"), 0)
        compare(clip().kind, "video")
    }

    function pick(box, row) {
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const item = box.popup.contentItem.itemAtIndex(row)
        verify(item, "row " + row)
        mouseClick(item)
        tryCompare(box.popup, "visible", false)
    }

    function test_1_setUp() {
        TestEnvironment.holdWindowActive(testCase)
        const video = RealMode.makeMedia("qml-blend-clip.mp4",
                                         ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2", "-pix_fmt", "yuv420p"])
        const tone = RealMode.makeMedia("qml-blend-tone.wav",
                                        ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                         "-c:a", "pcm_s16le"])
        verify(video.toString() !== "" && tone.toString() !== "")
        AssetLibrary.importUrls([video, tone])
        tryCompare(AssetLibrary, "count", 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0 && AssetLibrary.assetAt(1).durationSeconds > 0,
                  20000, "the files are probed")
        const videoAsset = AssetLibrary.assetAt(0).kind === "video" ? 0 : 1
        EditorState.addClipFromAssetOnNewTrack(videoAsset, 0)
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(1 - videoAsset)
        verify(trackOfKind("video") >= 0 && trackOfKind("audio") >= 0)
        selectVideo()
        compare(clip().blendMode, "normal")
        mouseClick(part(panel, "tab_blending"))
        compare(panel.currentTabId, "blending")
        compare(part(panel, "tabHeading").text, "Layer mix")
        verify(inspector().visible)
        compare(part(inspector(), "blendModeBox").displayText, "Normal")
        compare(part(inspector(), "resetBlendButton").visible, false)
    }

    function test_2_screen() {
        selectVideo()
        const undoBefore = RealMode.undoCount()
        const box = part(inspector(), "blendModeBox")
        pick(box, 2)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Blend mode changed")
        compare(clip().blendMode, "screen")
        compare(box.displayText, "Screen")
        compare(part(inspector(), "resetBlendButton").visible, true)

        // The pointer off the controls, so no hover or tool tip shows in the picture.
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("blending-inspector-real.png"))

        mouseClick(part(inspector(), "resetBlendButton"))
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(clip().blendMode, "normal")
        compare(box.displayText, "Normal")
        compare(part(inspector(), "resetBlendButton").visible, false)
    }

    // The current mode picked again is a step of its own, which changes nothing.
    function test_3_sameModeAgain() {
        selectVideo()
        const undoBefore = RealMode.undoCount()
        pick(part(inspector(), "blendModeBox"), 0)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Blend mode changed")
        compare(clip().blendMode, "normal")
    }

    function test_4_undo() {
        selectVideo()
        EditorState.undo()
        EditorState.undo()
        compare(EditorState.tracks[trackOfKind("video")].clips[0].blendMode, "screen")
        selectVideo()
        compare(part(inspector(), "blendModeBox").displayText, "Screen")
        compare(part(inspector(), "resetBlendButton").visible, true)
    }

    function test_5_audioClip() {
        EditorState.selectClip(trackOfKind("audio"), 0)
        compare(clip().kind, "audio")
        mouseClick(part(panel, "tab_blending"))
        compare(panel.currentTabId, "blending")
        compare(part(inspector(), "videoOnlyPlaceholder").visible, true)
        for (const name of ["blendHeading", "blendDescription", "blendModeBox", "resetBlendButton"])
            compare(part(inspector(), name).visible, false, name)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("blending-inspector-real-audio.png"))
    }
}
