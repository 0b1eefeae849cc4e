import QtQuick
import QtTest
import Ornik
import OrnikTest

// The audio tab on the mock controller, hosted in a window that offers the main window's two functions
// and records their calls: what shows per clip kind, the volume row, the noise and caption areas per
// readiness of the models and the AI engine, which add-on announcements re-read which check, and the
// calls the buttons make. Clip (1, 2) is selected.
TestCase {
    id: testCase
    name: "AudioInspector"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: hostComponent
        Window {
            property alias inspector: hostedInspector
            property var calls: []
            function openDenoise(track, clip, durationSeconds) {
                calls = calls.concat([{ name: "openDenoise", args: [track, clip, durationSeconds] }])
            }
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            width: 360
            height: 720
            visible: true
            color: Theme.panelBackground
            AudioInspector { id: hostedInspector; x: 16; y: 16; width: 320 }
        }
    }

    readonly property var languages: [{ code: "", label: "Auto-detect" }, { code: "de", label: "German" },
                                      { code: "fr", label: "French" }]

    function init() {
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState.playheadSeconds = 0
        EditorState._keyframeAnswers.values = {}
        EditorState._subtitleGenerating = false
        EditorState._subtitleGenProgress = 0
        EditorState._denoising = false
        EditorState._selectedClipData = { kind: "audio", name: "voice", duration: 12.5 }
        ready(true, true, true)
        EditorState._whisperLanguages = languages
        EditorState._calls = []
    }

    // The answers the tab's checks read: the noise model, the speech model add-on and the engine.
    function ready(denoise, whisper, runtime) {
        EditorState._audioAnswers.denoiseAvailable = denoise
        Addons._installedKinds = whisper ? ["whisper-model"] : []
        Addons._runtimeAvailable = runtime
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        TestEnvironment.holdWindowActive(host.contentItem)
        return host
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function shown(item, name) {
        const found = part(item, name)
        return found.visible && found.width > 0 && found.height > 0
    }

    function edits(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    // Nothing selected and clips without sound: only the compact placeholder.
    function test_placeholderKinds_data() {
        return ["", "image", "text", "subtitle", "shape"].map(kind => ({ tag: kind === "" ? "nothing" : kind, kind: kind }))
    }

    function test_placeholderKinds(data) {
        EditorState._selectedClipData = data.kind === "" ? ({}) : ({ kind: data.kind })
        const inspector = makeHost().inspector
        const placeholder = part(inspector, "noAudioPlaceholder")
        verify(placeholder.visible)
        compare(placeholder.compact, true)
        compare(placeholder.glyph, Theme.icons.volumeOff)
        compare(placeholder.title, "No audio")
        compare(placeholder.hint, "This clip has no audio track.")
        compare(inspector.hasAudio, false)
        for (const name of ["row_volume", "volumeSeparator", "denoiseSection", "denoiseSeparator", "audioEffectRack",
                            "rackSeparator", "subtitleSection"])
            verify(!shown(inspector, name), name + " hidden")
        compare(inspector.height, part(inspector, "audioTabColumn").height)
        compare(inspector.height, placeholder.height)
    }

    // Everything present: the parts in their order, the rack's place empty.
    function test_audioAndVideo_data() {
        return [{ tag: "audio", kind: "audio" }, { tag: "video", kind: "video" }]
    }

    function test_audioAndVideo(data) {
        EditorState._selectedClipData = { kind: data.kind }
        const inspector = makeHost().inspector
        compare(inspector.hasAudio, true)
        verify(!part(inspector, "noAudioPlaceholder").visible)
        const order = ["row_volume", "volumeSeparator", "noiseCaption", "removeNoiseButton", "denoiseSeparator",
                       "rackSeparator", "subtitleCaption", "subtitleLanguageBox", "createCaptionsButton"]
        // The columns have placed their children.
        waitForRendering(inspector)
        const ys = order.map(name => {
            verify(shown(inspector, name), name + " shown")
            const item = part(inspector, name)
            return item.mapToItem(inspector, 0, 0).y
        })
        for (let i = 1; i < ys.length; ++i)
            verify(ys[i] > ys[i - 1], order[i] + " below " + order[i - 1])
        for (const name of ["installDenoiseButton", "installWhisperButton"])
            verify(!shown(inspector, name), name + " hidden")
        compare(part(inspector, "noiseCaption").text, "Noise")
        compare(part(inspector, "removeNoiseButton").text, "Remove noise…")
        compare(part(inspector, "subtitleCaption").text, "Auto subtitles")
        compare(part(inspector, "createCaptionsButton").text, "Create captions from speech")
        const box = part(inspector, "subtitleLanguageBox")
        compare(box.currentIndex, 0)
        compare(box.displayText, "Auto-detect")
        compare(box.count, 3)
        compare(inspector.height, part(inspector, "audioTabColumn").height)
        if (data.kind === "audio") {
            waitForRendering(inspector)
            grabImage(inspector.Window.window.contentItem).save(TestEnvironment.artifactPath("audio-inspector-mock-ready.png"))
        }
    }

    function test_volumeRow_data() {
        return [
            { tag: "no keyframes", clip: { kind: "audio" }, count: 0 },
            { tag: "no volume entry", clip: { kind: "audio", keyframes: { x: { points: [{ seconds: 0, value: 3 }] } } }, count: 0 },
            { tag: "no points", clip: { kind: "video", keyframes: { volume: { enabled: true } } }, count: 0 },
            { tag: "points", clip: { kind: "video", keyframes: { volume: { points: [{ seconds: 0, value: 0.5 }] } } },
              count: 1, value: 0.5, readout: "50%" },
        ]
    }

    function test_volumeRow(data) {
        EditorState._selectedClipData = data.clip
        if (data.value !== undefined)
            EditorState._keyframeAnswers.values.volume = data.value
        const inspector = makeHost().inspector
        const row = part(inspector, "row_volume")
        compare(row.propDef.key, "volume")
        compare(row.propDef.label, "Volume")
        compare(row.propDef.def, 1)
        compare(row.useSlider, true)
        compare(row.percent, true)
        compare(row.width, inspector.width)
        compare(row.keyframeList.length, data.count)
        const slider = part(row, "valueSlider")
        compare([slider.from, slider.to], [0, 2])
        compare(part(row, "valueReadout").text, data.readout || "100%")
        if (data.count === 0)
            compare(slider.visualPosition, 0.5, "the handle in the middle")
    }

    // A drag of the volume is one bracket named after the row.
    function test_volumeDrag() {
        const inspector = makeHost().inspector
        const slider = part(part(inspector, "row_volume"), "valueSlider")
        mouseDrag(slider, slider.width / 2, slider.height / 2, slider.width / 4, 0)
        compare(edits("beginPreviewDrag"), [["Edit Volume"]])
        const writes = edits("previewSetClipKeyframe")
        verify(writes.length > 0)
        compare(writes[0].slice(0, 3), [1, 2, "volume"])
        verify(writes[writes.length - 1][4] > 1.2, "dragged up from 100 %")
        compare(edits("commitPreviewDrag").length, 1)
    }

    // What the two areas show per readiness, and where their buttons send the add-on manager.
    function test_readiness_data() {
        return [
            { tag: "all there", denoise: true, whisper: true, runtime: true, noise: "Remove noise…", subtitles: "" },
            { tag: "no models", denoise: false, whisper: false, runtime: true,
              noise: "Download noise removal (about 9 MB)", noiseKind: "denoise-model",
              subtitles: "Download speech recognition (about 670 MB)", subtitlesKind: "whisper-model" },
            { tag: "models, no engine", denoise: true, whisper: true, runtime: false,
              noise: "Install AI engine first", noiseKind: "onnxruntime",
              subtitles: "Install AI engine first", subtitlesKind: "onnxruntime" },
            { tag: "nothing", denoise: false, whisper: false, runtime: false,
              noise: "Install AI engine first", noiseKind: "onnxruntime",
              subtitles: "Install AI engine first", subtitlesKind: "onnxruntime" },
            { tag: "speech model only missing", denoise: true, whisper: false, runtime: true, noise: "Remove noise…",
              subtitles: "Download speech recognition (about 670 MB)", subtitlesKind: "whisper-model" },
        ]
    }

    function test_readiness(data) {
        ready(data.denoise, data.whisper, data.runtime)
        const host = makeHost()
        const inspector = host.inspector
        const noiseReady = data.noiseKind === undefined
        compare(shown(inspector, "removeNoiseButton"), noiseReady)
        compare(shown(inspector, "installDenoiseButton"), !noiseReady)
        const subtitlesReady = data.subtitlesKind === undefined
        compare(shown(inspector, "subtitleLanguageBox"), subtitlesReady)
        compare(shown(inspector, "createCaptionsButton"), subtitlesReady)
        compare(shown(inspector, "installWhisperButton"), !subtitlesReady)
        const expectedCalls = []
        if (noiseReady) {
            compare(part(inspector, "removeNoiseButton").text, data.noise)
        } else {
            const button = part(inspector, "installDenoiseButton")
            compare(button.text, data.noise)
            compare(button.variant, "primary")
            compare(button.width, part(inspector, "denoiseSection").width)
            mouseClick(button)
            expectedCalls.push({ name: "openAddonManager", args: [data.noiseKind] })
        }
        if (!subtitlesReady) {
            const button = part(inspector, "installWhisperButton")
            compare(button.text, data.subtitles)
            compare(button.variant, "primary")
            mouseClick(button)
            expectedCalls.push({ name: "openAddonManager", args: [data.subtitlesKind] })
        }
        compare(host.calls, expectedCalls)
        if (data.tag === "models, no engine") {
            waitForRendering(inspector)
            grabImage(host.contentItem).save(TestEnvironment.artifactPath("audio-inspector-mock-no-engine.png"))
        }
    }

    // Each announcement re-reads only its own checks; the tab hidden all the while.
    function test_kindChanged() {
        ready(false, false, false)
        const inspector = makeHost().inspector
        inspector.visible = false
        const denoise = part(inspector, "denoiseSection")
        const subtitles = part(inspector, "subtitleSection")
        const flags = () => [denoise.denoiseReady, denoise.runtimeReady, subtitles.whisperReady, subtitles.runtimeReady]
        compare(flags(), [false, false, false, false])

        ready(true, true, true)
        Addons.kindChanged("onnxruntime-ep")
        Addons.kindChanged("effects")
        compare(flags(), [false, false, false, false], "other kinds refresh nothing")
        Addons.kindChanged("denoise-model")
        compare(flags(), [true, false, false, false], "the noise model alone, without the engine")
        Addons.kindChanged("whisper-model")
        compare(flags(), [true, false, true, true], "both caption checks")
        Addons.kindChanged("onnxruntime")
        compare(flags(), [true, true, true, true])

        // The engine goes: the model checks are not taken again.
        ready(false, true, false)
        Addons.kindChanged("onnxruntime")
        compare(flags(), [true, false, false, false])
        inspector.visible = true
        compare(part(inspector, "installDenoiseButton").text, "Install AI engine first")
        compare(part(inspector, "installWhisperButton").text, "Install AI engine first")
        // After the engine's install both areas offer their controls without a restart.
        ready(true, true, true)
        Addons.kindChanged("onnxruntime")
        verify(shown(inspector, "removeNoiseButton"))
        verify(shown(inspector, "createCaptionsButton"))
    }

    function test_removeNoise_data() {
        return [
            { tag: "duration", clip: { kind: "video", duration: 42.25 }, duration: 42.25 },
            { tag: "no duration", clip: { kind: "audio" }, duration: 0 },
        ]
    }

    function test_removeNoise(data) {
        EditorState._selectedClipData = data.clip
        const host = makeHost()
        const button = part(host.inspector, "removeNoiseButton")
        verify(button.enabled)
        mouseClick(button)
        compare(host.calls, [{ name: "openDenoise", args: [1, 2, data.duration] }])
        EditorState._denoising = true
        verify(!button.enabled, "no second start while a noise job runs")
        mouseClick(button)
        compare(host.calls.length, 1)
    }

    function test_createCaptions() {
        const inspector = makeHost().inspector
        const box = part(inspector, "subtitleLanguageBox")
        const button = part(inspector, "createCaptionsButton")
        mouseClick(button)
        box.currentIndex = 2
        mouseClick(button)
        box.currentIndex = -1
        mouseClick(button)
        compare(edits("generateSubtitlesForClip"), [[1, 2, ""], [1, 2, "fr"], [1, 2, ""]])
        // The list is taken once, when the tab is made.
        compare(EditorState._callsNamed("whisperLanguages").length, 1)
    }

    function test_captionProgress_data() {
        return [
            { tag: "start", progress: 0, text: "Creating captions… 0%" },
            { tag: "reading", progress: 0.155, text: "Creating captions… 16%" },
            { tag: "building the track", progress: 0.96, text: "Creating captions… 96%" },
        ]
    }

    function test_captionProgress(data) {
        const inspector = makeHost().inspector
        const box = part(inspector, "subtitleLanguageBox")
        const button = part(inspector, "createCaptionsButton")
        EditorState._subtitleGenerating = true
        EditorState._subtitleGenProgress = data.progress
        compare(button.text, data.text)
        verify(!button.enabled)
        verify(!box.enabled)
        mouseClick(button)
        compare(edits("generateSubtitlesForClip"), [])
        EditorState._subtitleGenerating = false
        EditorState._subtitleGenProgress = 1
        compare(button.text, "Create captions from speech")
        verify(button.enabled && box.enabled)
    }

    // The catalog is asked for only when the clip gains or loses sound.
    function test_effectCatalogFetch() {
        EditorState._audioAnswers.audioEffectCatalog = [{ id: "reverb" }]
        EditorState._selectedClipData = { kind: "text" }
        const inspector = makeHost().inspector
        compare(inspector.audioFxCatalog.length, 0)
        EditorState._selectedClipData = { kind: "audio", audioEffects: [{ label: "Reverb" }] }
        compare(inspector.audioFxCatalog.length, 1)
        compare(inspector.selectedAudioEffects.length, 1)
        const fetches = EditorState._callsNamed("audioEffectCatalog").length
        EditorState._selectedClipData = { kind: "video" }
        EditorState.tracksChanged()
        compare(EditorState._callsNamed("audioEffectCatalog").length, fetches)
        compare(inspector.selectedAudioEffects.length, 0)
    }
}
