import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's text tab on the real controller: a text clip and a subtitle clip land at the playhead
// as one undo step each, an empty text opens the new clip for typing, and the caption controls follow
// the kind of the selected clip. The add-on manager is the mock, here with the speech model and the
// runtime present.
TestCase {
    id: testCase
    name: "TextAssetsTabReal"
    when: windowShown
    visible: true
    width: 300
    height: 700

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Component {
        id: tabComponent
        TextAssetsTab { width: 300; height: 700 }
    }

    SignalSpy { id: inlineEdits; target: EditorState; signalName: "inlineTextEditRequested" }

    // The frames extracted from an export, side by side for the artefact picture.
    Column {
        id: extractedFrames
        property var sources: []
        z: 10
        Repeater {
            model: extractedFrames.sources
            Image { required property var modelData; source: modelData; width: 256; height: 144 }
        }
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function selectedClip() {
        return EditorState.clipAt(EditorState.selectedTrack, EditorState.selectedClip)
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        Addons._installedKinds = ["whisper-model"]
        Addons._runtimeAvailable = true
    }

    function test_clipsLandAtThePlayhead() {
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        waitForRendering(tab)
        verify(tab.whisperReady)
        compare(part(tab, "captionLanguageBox").currentText, "Auto-detect")
        const caption = part(tab, "autoCaptionButton")
        verify(!caption.enabled)

        // The subtitle clip makes the project long enough to move the playhead into it.
        mouseClick(part(tab, "addSubtitleButton"))
        compare(selectedClip().kind, "subtitle")
        compare(selectedClip().start, 0)
        compare(selectedClip().duration, 30)
        compare(RealMode.undoText(), "Subtitle clip added")
        verify(!caption.enabled)

        EditorState.playheadSeconds = 3
        compare(EditorState.playheadSeconds, 3)
        const field = part(tab, "textClipInput")
        mouseClick(field)
        for (const key of [" ", "H", "i", " "])
            keyClick(key)
        const undoBefore = RealMode.undoCount()
        mouseClick(part(tab, "addTextButton"))
        compare(field.text, "")
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Text clip added")
        compare(selectedClip().kind, "text")
        compare(selectedClip().textContent, "Hi")
        compare(selectedClip().start, 3)
        compare(inlineEdits.count, 0)
        compare(part(tab, "captionDescription").text, "Select a video or audio clip on the timeline first.")

        // An empty field: the placeholder text right after the clip that holds the spot, opened for typing.
        const textTrack = EditorState.selectedTrack
        mouseClick(part(tab, "addTextButton"))
        compare(selectedClip().kind, "text")
        compare(selectedClip().textContent, "Your text here")
        compare(EditorState.selectedTrack, textTrack)
        compare(selectedClip().start, 8)
        compare(inlineEdits.count, 1)
        compare(inlineEdits.signalArguments[0][0], EditorState.selectedTrack)
        compare(inlineEdits.signalArguments[0][1], EditorState.selectedClip)

        waitForRendering(tab)
        grabImage(testCase).save(TestEnvironment.artifactPath("text-assets-tab-real.png"))
    }

    // A video clip of real media makes the caption controls ready.
    function test_captionTargetFollowsTheSelection() {
        const media = RealMode.makeMedia("textTabClip.mp4", ["-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=1",
                                                             "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                                             "-shortest", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"])
        verify(String(media) !== "")
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        const before = AssetLibrary.count
        AssetLibrary.importUrls([media])
        compare(AssetLibrary.count, before + 1)
        tryVerify(() => AssetLibrary.assetAt(before).kind === "video", 20000)
        EditorState.addClipFromAsset(before)
        compare(selectedClip().kind, "video")
        compare(tab.captionClipKind, "video")
        verify(part(tab, "autoCaptionButton").enabled)
        verify(part(tab, "captionLanguageBox").enabled)
        compare(part(tab, "captionDescription").text, "Creates captions from the speech in the selected clip.")

        // A run started elsewhere (as from the clip inspector) shows here until it ends; Cancel asks
        // the controller to stop it.
        const progress = part(tab, "captionProgress")
        EditorState.generateSubtitlesForClip(EditorState.selectedTrack, EditorState.selectedClip, "")
        verify(EditorState.subtitleGenerating)
        verify(progress.visible)
        verify(!part(tab, "autoCaptionButton").visible)
        verify(!part(tab, "captionLanguageBox").enabled)
        compare(part(tab, "captionProgressText").text, EditorState.subtitleGenStatus)
        mouseClick(part(tab, "cancelCaptionButton"))
        tryVerify(() => !EditorState.subtitleGenerating, 20000)
        verify(!progress.visible)
        verify(part(tab, "autoCaptionButton").visible)
        verify(part(tab, "captionLanguageBox").enabled)

        EditorState.clearSelection()
        compare(tab.captionClipKind, "")
        verify(!part(tab, "autoCaptionButton").enabled)
    }

    // A subtitle file imported with the playhead away from 0 keeps its times: its clip starts at 0 and
    // ends with its last cue, the export keeps the video's length, and each caption shows at its time.
    function test_subtitleFileKeepsItsTimes() {
        EditorState.newProject()
        const media = RealMode.makeMedia("subtitleTimes.mp4", ["-f", "lavfi", "-i",
                                                               "color=c=0x203060:size=320x180:rate=25:duration=4",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"])
        verify(String(media) !== "")
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        const before = AssetLibrary.count
        AssetLibrary.importUrls([media])
        tryVerify(() => AssetLibrary.assetAt(before).durationSeconds > 0, 20000, "the file is probed")
        EditorState.addClipFromAsset(before)
        fuzzyCompare(EditorState.durationSeconds, 4, 0.05)
        EditorState.playheadSeconds = 2.04
        verify(EditorState.playheadSeconds > 2)

        FileDialogs._openFileResult = RealMode.writeTemporaryText("times.srt",
            "1\n00:00:00,500 --> 00:00:01,500\nFIRST LINE\n\n2\n00:00:02,500 --> 00:00:03,500\nSECOND LINE\n\n")
        mouseClick(part(tab, "importSubtitleButton"))
        compare(EditorState.lastMessage, "Imported 2 subtitle(s)")
        compare(selectedClip().kind, "subtitle")
        compare(selectedClip().start, 0)
        compare(selectedClip().duration, 3.5)
        fuzzyCompare(EditorState.durationSeconds, 4, 0.05)

        const path = RealMode.temporaryPath("subtitle-times.mp4")
        const settings = EditorState.exportDefaultSettings()
        settings.targetHeight = 360
        EditorState.exportWithSettings(EditorState.fileUrl(path), settings)
        tryCompare(EditorState, "exportInProgress", false, 180000)
        compare(EditorState.lastMessage, "Export complete")
        const probe = RealMode.probeMedia(path)
        verify(probe.format, "ffprobe reads the export")
        fuzzyCompare(Number(probe.format.duration), 4, 0.15)

        const times = [[1.0, "first"], [2.0, "gap"], [3.0, "second"]]
        const counts = {}
        for (const [seconds, name] of times) {
            const url = RealMode.extractFrame(path, seconds, "subtitle-times-" + name + ".png")
            verify(String(url) !== "", name)
            counts[name] = RealMode.brightPixelCount(url, 0.75)
        }
        extractedFrames.sources = times.map(([seconds, name]) => RealMode.extractFrame(path, seconds, "frame-" + name + ".png"))
        tryVerify(() => extractedFrames.childrenRect.height >= 3 * 144, 5000)
        waitForRendering(extractedFrames)
        grabImage(extractedFrames).save(TestEnvironment.artifactPath("subtitle-times-export-real.png"))
        extractedFrames.sources = []
        verify(counts.first > 20, "the first caption at 1 s: " + counts.first)
        verify(counts.second > 20, "the second caption at 3 s: " + counts.second)
        compare(counts.gap, 0, "no caption between the cues")
    }
}
