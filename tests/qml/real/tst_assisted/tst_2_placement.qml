import QtQuick
import QtTest
import Ornik
import OrnikTest

// With the AI engine in the data folder and every model folder empty, each assisted tool's entry says
// which model it needs and the full path of the folder it goes in, in place of a download button (the
// build has no downloads): speech to subtitles (audio tab and text tab), noise removal (audio tab),
// subject cut-out (cut-outs tab) and face tracking (effects tab), on a video clip with sound.
TestCase {
    id: testCase
    name: "AssistedToolPlacement"
    when: windowShown
    visible: true
    width: 760
    height: 760

    PropertiesPanel {
        id: panel
        width: 400
        height: parent.height
    }

    TextAssetsTab {
        id: textTab
        x: 400
        width: 360
        height: parent.height
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function clipTrack() {
        return EditorState.tracks.findIndex(track => track.type === "video" && track.clips.length > 0)
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        verify(!Addons.downloadsAvailable)
        verify(Addons.runtimeAvailable())
        const url = RealMode.makeMedia("qml-assisted-video-tone.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2",
                                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.addClipFromAssetOnNewTrack(0, 0)
        verify(clipTrack() >= 0)
        EditorState.selectClip(clipTrack(), 0)
        compare(EditorState.selectedClipData.kind, "video")
    }

    function test_placementSentences_data() {
        const tail = (kind, variable) => " in " + RealMode.placementFolder(kind) + ", or set " + variable
                                         + " to the folder that holds them."
        return [
            { tag: "speech to subtitles", tab: "audio", note: "whisperPlacement", button: "installWhisperButton",
              text: "Whisper speech model not found. Place encoder_model_fp16.onnx, decoder_model_fp16.onnx, "
                    + "decoder_with_past_model_fp16.onnx, vocab.json and generation_config.json" + tail("whisper-model", "ORNIK_WHISPER_MODEL_DIR"),
              folder: "whisper-model" },
            { tag: "noise removal", tab: "audio", note: "denoisePlacement", button: "installDenoiseButton",
              text: "DeepFilterNet3 noise removal model not found. Place deepfilter.onnx, deepfilter-auxiliary.bin "
                    + "and config.json" + tail("denoise-model", "ORNIK_DENOISE_MODEL_DIR"), folder: "denoise-model" },
            { tag: "subject cut-out", tab: "masks", note: "cutoutPlacement", button: "installCutoutButton",
              text: "SAM 2.1 cut-out model not found. Place constants.json, vision_encoder.onnx, mask_decoder.onnx, "
                    + "memory_encoder.onnx, memory_attention.onnx and pointer_tpos.onnx (the .onnx files may also "
                    + "sit in a sub-folder named onnx)" + tail("sam2-model", "ORNIK_SAM2_MODEL_DIR"), folder: "sam2-model" },
            { tag: "face tracking", tab: "effects", note: "facePlacement", button: "installFaceButton",
              text: "Face tracking model not found. Place constants.json, face_detector.onnx and face_landmark.onnx"
                    + tail("face-model", "ORNIK_FACE_MODEL_DIR"), folder: "face-model" }
        ]
    }

    function test_placementSentences(data) {
        mouseClick(part(panel, "tab_" + data.tab))
        compare(panel.currentTabId, data.tab)
        const note = part(panel, data.note)
        verify(note.visible, data.note + " shows")
        compare(note.text, data.text)
        verify(data.text.indexOf(RealMode.placementFolder(data.folder)) > 0)
        verify(RealMode.placementFolder(data.folder).startsWith("/"), "a full path")
        verify(!part(panel, data.button).visible, "no download button")
        wait(Theme.durationFast + 100)
        grabImage(testCase).save(TestEnvironment.artifactPath("assisted-placement-" + data.tab + ".png"))
    }

    function test_textTabSpeech() {
        const note = part(textTab, "captionPlacement")
        verify(note.visible)
        compare(note.text, test_placementSentences_data()[0].text)
        verify(!part(textTab, "captionSetupButton").visible)
        verify(!part(textTab, "captionLanguageBox").visible)
    }
}
