import QtQuick
import QtTest
import Ornik
import OrnikTest

// The preview toolbar on the real controller and playback engine, with stand-in composites that are
// counted: stored quality, the lists' writes and re-composition, playback state on the buttons.
TestCase {
    id: testCase
    name: "PreviewToolbarReal"
    when: windowShown
    visible: true
    width: 900
    height: 420

    property var panel: null

    Component {
        id: panelComponent
        PreviewPanel {
            width: testCase.width
            height: testCase.height
        }
    }
    SignalSpy { id: spy }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        panel = panelComponent.createObject(testCase)
        verify(panel)
    }

    function cleanupTestCase() {
        if (panel)
            panel.destroy()
    }

    function watch(target, signalName) {
        spy.target = null
        spy.signalName = signalName
        spy.target = target
        spy.clear()
        return spy
    }

    function part(name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    // Waits until no composite has been asked for over a while; returns the count.
    function settledCompositeCount() {
        let last = -1
        let count = RealMode.compositeCount()
        while (count !== last) {
            last = count
            wait(300)
            count = RealMode.compositeCount()
        }
        return count
    }

    function activate(combo, label) {
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row.contentItem.text === label) {
                mouseClick(row)
                tryCompare(combo.popup, "visible", false)
                return
            }
        }
        fail("no entry " + label)
    }

    function test_1_storedQualityIsReadWithoutRegardToCase() {
        verify(RealMode.compositeCount() >= 0, "on stand-in composites")
        compare(EditorState.playback.previewQuality, "half")
        const quality = part("qualityCombo")
        compare(quality.currentIndex, 1)
        compare(quality.displayText, "Half")
        compare(part("playbackModeCombo").displayText, "Fast")
    }

    function test_2_currentEntryChangesNothing() {
        const quality = part("qualityCombo")
        const changes = watch(EditorState.playback, "previewQualityChanged")
        const before = settledCompositeCount()
        activate(quality, "Half")
        compare(settledCompositeCount(), before, "no new composite")
        compare(changes.count, 0)
        compare(TestEnvironment.settingValue("preview/quality"), "HALF", "no settings write")
        compare(quality.displayText, "Half")
    }

    function test_3_aNewQualityRecomposesOnceWhilePaused() {
        const quality = part("qualityCombo")
        const changes = watch(EditorState.playback, "previewQualityChanged")
        for (const step of [{ label: "Full", value: "full" }, { label: "Half", value: "half" }]) {
            const before = settledCompositeCount()
            activate(quality, step.label)
            compare(EditorState.playback.previewQuality, step.value)
            compare(TestEnvironment.settingValue("preview/quality"), step.value)
            compare(settledCompositeCount(), before + 1, "one composite for " + step.label)
            compare(quality.displayText, step.label)
        }
        compare(changes.count, 2)
    }

    function test_4_fitPausedAndFillPlaying() {
        const url = RealMode.makeMedia("qml-toolbar-blue.png", ["-f", "lavfi", "-i", "color=c=blue:s=320x180", "-frames:v", "1"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        verify(RealMode.addImageClip(0, 5))
        EditorState.guidesEnabled = true
        const play = part("playButton")
        const toggle = part("fitFillToggle")
        compare(part("totalTime").text, "00:00:05:00")
        compare(play.glyph, Theme.icons.play)
        compare(toggle.text, "Fit")
        verify(part("guidesButton").active)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("preview-toolbar-fit-paused.png"))

        mouseClick(toggle)
        verify(!part("viewport").fitMode)
        mouseClick(play)
        verify(EditorState.playing)
        compare(play.glyph, Theme.icons.pause)
        compare(play.tooltip, "Pause")
        compare(toggle.text, "Fill")
        verify(toggle.checked)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("preview-toolbar-fill-playing.png"))
    }

    function test_5_modeChangeWhilePlayingGoesOnUntilTheEnd() {
        verify(EditorState.playing)
        const play = part("playButton")
        const mode = part("playbackModeCombo")
        const playingChanges = watch(EditorState, "playingChanged")
        // Chosen by key, so that nothing runs between the choice and the checks below.
        mode.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(EditorState.playback.playbackMode, "quality")
        verify(EditorState.playing, "playback goes on in the new mode")
        compare(playingChanges.count, 0, "no stop is reported")
        compare(play.glyph, Theme.icons.pause)
        compare(play.tooltip, "Pause")

        // Every frame is composed, so the stand-in composites carry the playhead to the end.
        tryCompare(EditorState, "playing", false, 30000)
        compare(playingChanges.count, 1)
        fuzzyCompare(EditorState.playheadSeconds, EditorState.durationSeconds, 1e-6)
        compare(play.glyph, Theme.icons.play)
        compare(play.tooltip, "Play")
        compare(part("currentTime").text, part("totalTime").text)

        activate(part("playbackModeCombo"), "Fast")
        compare(EditorState.playback.playbackMode, "fast")
        mouseClick(play)
        verify(EditorState.playing)
        tryCompare(EditorState, "playheadSeconds", 0)
        mouseClick(play)
        verify(!EditorState.playing)
    }
}
