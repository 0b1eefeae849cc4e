import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's text tab on the mock controller, add-on manager and file dialogs: what each button
// sends, the caption target and readiness states, the add-on handler, the language sent and the
// inline progress of a run.
TestCase {
    id: testCase
    name: "TextAssetsTab"
    when: windowShown
    visible: true
    width: 320
    height: 720

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Component {
        id: tabComponent
        TextAssetsTab { width: 300; height: 700 }
    }

    // A window of its own that records the window services it is asked for.
    Component {
        id: windowComponent
        Window {
            property alias tab: windowTab
            property var calls: []
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            width: 320
            height: 720
            visible: true
            color: Theme.panelBackground
            TextAssetsTab { id: windowTab; width: 300; height: 700 }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._selectedClipData = ({})
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._subtitleGenerating = false
        EditorState._subtitleGenProgress = 0
        EditorState._subtitleGenStatus = ""
        EditorState._whisperLanguages = [{ code: "", label: "Auto-detect" }]
        EditorState._calls = []
        Addons._installedKinds = []
        Addons._runtimeAvailable = false
        FileDialogs._openFileResult = ""
        FileDialogs._calls = []
        failOnWarning(/binding loop/i)
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function makeTab(ready) {
        if (ready) {
            Addons._installedKinds = ["whisper-model"]
            Addons._runtimeAvailable = true
        }
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        waitForRendering(tab)
        return tab
    }

    function callsNamed(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function select(kind) {
        EditorState._selectedClipData = kind === "" ? ({}) : ({ kind: kind, duration: 4 })
        EditorState._selectedTrack = kind === "" ? -1 : 2
        EditorState._selectedClip = kind === "" ? -1 : 1
    }

    function test_addText_data() {
        return [
            { tag: "empty", typed: "" },
            { tag: "blank", typed: "   " },
            { tag: "surrounding spaces", typed: "  Hello  " }
        ]
    }

    // The text goes as typed, at the playhead, and the field is emptied every time.
    function test_addText(data) {
        const tab = makeTab(false)
        const field = part(tab, "textClipInput")
        compare(field.placeholderText, "Enter text (optional)")
        compare(field.font.family, Theme.fontFamily)
        field.text = data.typed
        mouseClick(part(tab, "addTextButton"))
        compare(callsNamed("addTextClip"), [[data.typed, -1]])
        compare(field.text, "")
    }

    function test_enterInTheFieldAddsNothing() {
        const tab = makeTab(false)
        const field = part(tab, "textClipInput")
        mouseClick(field)
        verify(field.activeFocus)
        keyClick("H")
        keyClick("i")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        compare(field.text, "Hi")
        compare(callsNamed("addTextClip"), [])
    }

    function test_subtitleButtons() {
        const tab = makeTab(false)
        mouseClick(part(tab, "addSubtitleButton"))
        compare(callsNamed("addSubtitleClip"), [[-1]])

        // A cancelled dialog: no import, no message.
        const importButton = part(tab, "importSubtitleButton")
        compare(importButton.tooltip, "Import a .srt file as a subtitle clip")
        mouseClick(importButton)
        compare(FileDialogs._calls, [{ name: "openFile",
                                       args: ["Import Subtitles", ["SubRip subtitles (*.srt)", "All files (*)"]] }])
        compare(callsNamed("importSubtitleFile"), [])

        FileDialogs._openFileResult = "file:///tmp/cues.srt"
        mouseClick(importButton)
        const imports = callsNamed("importSubtitleFile")
        compare(imports.length, 1)
        compare(String(imports[0][0]), "file:///tmp/cues.srt")
        compare(imports[0][1], 0, "a subtitle file's times are the video's: its clip starts at 0")
    }

    function test_captionTarget_data() {
        return [
            { tag: "video", kind: "video", ready: true },
            { tag: "audio", kind: "audio", ready: true },
            { tag: "image", kind: "image", ready: false },
            { tag: "text", kind: "text", ready: false },
            { tag: "subtitle", kind: "subtitle", ready: false },
            { tag: "shape", kind: "shape", ready: false },
            { tag: "nothing selected", kind: "", ready: false }
        ]
    }

    function test_captionTarget(data) {
        const tab = makeTab(true)
        select(data.kind)
        compare(tab.captionClipKind, data.kind)
        compare(tab.captionTargetReady, data.ready)
        const box = part(tab, "captionLanguageBox")
        const button = part(tab, "autoCaptionButton")
        verify(box.visible)
        verify(button.visible)
        compare(box.enabled, data.ready)
        compare(button.enabled, data.ready)
        compare(part(tab, "captionDescription").text, data.ready
                ? "Creates captions from the speech in the selected clip."
                : "Select a video or audio clip on the timeline first.")
        compare(button.tooltip, data.ready ? "Create captions from the selected clip's speech"
                                           : "Select a video or audio clip first")
        verify(!part(tab, "captionSetupButton").visible)
    }

    function test_setupButton_data() {
        return [
            { tag: "no runtime", kinds: [], runtime: false, text: "Install AI engine first", opens: "onnxruntime" },
            { tag: "model without runtime", kinds: ["whisper-model"], runtime: false, text: "Install AI engine first",
              opens: "onnxruntime" },
            { tag: "no model", kinds: [], runtime: true, text: "Download speech recognition (about 670 MB)",
              opens: "whisper-model" }
        ]
    }

    function test_setupButton(data) {
        Addons._installedKinds = data.kinds
        Addons._runtimeAvailable = data.runtime
        const window = createTemporaryObject(windowComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.height > 0)
        TestEnvironment.holdWindowActive(window.contentItem)
        const tab = window.tab
        waitForRendering(tab)
        compare(tab.whisperReady, false)
        compare(tab.runtimeReady, data.runtime)
        const setup = part(tab, "captionSetupButton")
        verify(setup.visible)
        compare(setup.text, data.text)
        compare(setup.variant, "primary")
        compare(setup.tooltip, "Needed for auto captions from speech")
        verify(!part(tab, "captionLanguageBox").visible)
        verify(!part(tab, "autoCaptionButton").visible)
        // A run in progress shows nothing while the model or the runtime is missing.
        EditorState._subtitleGenerating = true
        verify(!part(tab, "captionProgress").visible)
        // The heading and the description stay.
        verify(part(tab, "captionHeading").visible)
        verify(part(tab, "captionDescription").visible)
        mouseClick(setup)
        compare(window.calls, [{ name: "openAddonManager", args: [data.opens] }])
    }

    // The handler re-reads only on the speech model and the runtime, the runtime first; the language
    // rows stay those read at creation.
    function test_addonChanges() {
        const tab = makeTab(false)
        const setup = part(tab, "captionSetupButton")
        compare(setup.text, "Install AI engine first")
        EditorState._whisperLanguages = [{ code: "", label: "Auto-detect" }, { code: "en", label: "English" }]
        Addons._runtimeAvailable = true
        Addons._installedKinds = ["whisper-model"]
        Addons._calls = []
        Addons.kindChanged("onnxruntime-ep")
        Addons.kindChanged("stickers")
        compare(Addons._calls, [])
        compare(setup.text, "Install AI engine first")

        Addons._installedKinds = []
        Addons.kindChanged("onnxruntime")
        compare(Addons._calls.map(call => call.name), ["runtimeAvailable", "modelPresent"])
        compare(tab.runtimeReady, true)
        compare(setup.text, "Download speech recognition (about 670 MB)")

        Addons._installedKinds = ["whisper-model"]
        Addons.kindChanged("whisper-model")
        compare(tab.whisperReady, true)
        verify(!setup.visible)
        const box = part(tab, "captionLanguageBox")
        verify(box.visible)
        compare(box.count, 1)
        compare(box.currentText, "Auto-detect")
        compare(callsNamed("whisperLanguages").length, 1)

        // Removing the runtime hides the caption controls again.
        Addons._runtimeAvailable = false
        Addons.kindChanged("onnxruntime")
        compare(tab.whisperReady, false)
        verify(setup.visible)
        compare(setup.text, "Install AI engine first")
    }

    function test_autoCaptionLanguage_data() {
        return [
            { tag: "only auto-detect", rows: [{ code: "", label: "Auto-detect" }], pick: 0, sent: "" },
            { tag: "a picked language", rows: [{ code: "", label: "Auto-detect" }, { code: "de", label: "German" },
                                               { code: "en", label: "English" }], pick: 2, sent: "en" }
        ]
    }

    function test_autoCaptionLanguage(data) {
        EditorState._whisperLanguages = data.rows
        const tab = makeTab(true)
        select("video")
        const box = part(tab, "captionLanguageBox")
        compare(box.count, data.rows.length)
        compare(box.currentIndex, 0)
        box.currentIndex = data.pick
        mouseClick(part(tab, "autoCaptionButton"))
        compare(callsNamed("generateSubtitlesForClip"), [[2, 1, data.sent]])
    }

    function test_progressText_data() {
        return [
            { tag: "empty status", status: "", progress: 0.375, text: "Creating captions… 38%" },
            { tag: "a half rounds up", status: "", progress: 0.125, text: "Creating captions… 13%" },
            { tag: "status shown unchanged", status: "Reading audio… 40%", progress: 0.09, text: "Reading audio… 40%" }
        ]
    }

    function test_progressText(data) {
        const tab = makeTab(true)
        EditorState._subtitleGenerating = true
        EditorState._subtitleGenStatus = data.status
        EditorState._subtitleGenProgress = data.progress
        compare(part(tab, "captionProgressText").text, data.text)
    }

    // A run started anywhere shows here; Cancel asks the controller and the section stays until the
    // run ends; the fill never leaves its track.
    function test_runningRun() {
        const tab = makeTab(true)
        select("audio")
        const box = part(tab, "captionLanguageBox")
        const button = part(tab, "autoCaptionButton")
        const progress = part(tab, "captionProgress")
        verify(!progress.visible)

        EditorState._subtitleGenerating = true
        EditorState._subtitleGenStatus = "Starting…"
        verify(progress.visible)
        verify(!button.visible)
        verify(box.visible)
        verify(!box.enabled)
        waitForRendering(tab)

        const track = part(tab, "captionProgressTrack")
        const fill = part(tab, "captionProgressFill")
        compare(track.width, tab.contentWidth)
        EditorState._subtitleGenProgress = 1.7
        tryCompare(fill, "width", track.width, 5000)
        EditorState._subtitleGenProgress = 0.5
        tryCompare(fill, "width", track.width / 2, 5000)
        grabImage(testCase).save(TestEnvironment.artifactPath("text-assets-tab-running.png"))
        EditorState._subtitleGenProgress = -0.4
        tryCompare(fill, "width", 0, 5000)

        const cancel = part(tab, "cancelCaptionButton")
        compare(cancel.variant, "destructive")
        compare(cancel.tooltip, "Stop creating captions")
        mouseClick(cancel)
        compare(callsNamed("cancelSubtitleGeneration"), [[]])
        verify(progress.visible)

        EditorState._subtitleGenerating = false
        verify(!progress.visible)
        verify(button.visible)
        verify(box.enabled)
    }
}
