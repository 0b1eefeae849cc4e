import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's sounds tab on the real controller and audio-effect catalog, beside a real timeline:
// the installed packages by category, a tap that puts a preset on the selected shape clip as one undo
// step, and a card dragged onto a clip while nothing is selected, which adds the preset to that clip
// and selects it.
TestCase {
    id: testCase
    name: "AudioEffectBrowserReal"
    when: windowShown
    visible: true
    width: 1100
    height: 600

    Rectangle {
        width: 300
        height: testCase.height
        color: Theme.panelBackground
    }

    Component {
        id: tabComponent
        SoundsTab { width: 300; height: testCase.height }
    }

    Component {
        id: timelineComponent
        TimelinePanel { x: 320; y: 20; width: 760; height: 340 }
    }

    // Ends the platform drag from inside its own event loop: moves onto the target, then the release.
    Timer {
        id: dragFinisher
        interval: 50
        repeat: true
        property var target: null
        property int step: 0
        onTriggered: {
            ++step
            const point = target.mapToItem(testCase, target.width / 2, target.height / 2)
            if (step < 4) {
                mouseMove(testCase, point.x - 12 + 4 * step, point.y)
                return
            }
            stop()
            mouseRelease(testCase, point.x, point.y)
        }
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function audioEffectIds(trackIndex, clipIndex) {
        return EditorState.tracks[trackIndex].clips[clipIndex].audioEffects.map(effect => effect.catalogId)
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        verify(RealMode.installAudioEffects([
            { id: "robot", name: "Robot", category: "Voice", order: 0, icon: "bot" },
            { id: "hall", name: "Concert hall", category: "space", order: 1 },
            { id: "radio", name: "Old radio", category: "voice", order: 2, icon: "radio-receiver" },
            { id: "deep", name: "Deep voice", category: "voice", order: 3 },
        ]))
    }

    function test_2_catalogOnTheTab() {
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        const browser = part(tab, "audioEffectBrowser")
        compare(browser.categories, [{ id: "voice", label: "Voice" }, { id: "space", label: "Space" }])
        verify(!part(browser, "audioEffectsEmpty").visible)
        compare(browser.activeCategory, "voice")
        verify(part(browser, "presetCard_robot").visible && part(browser, "presetCard_deep").visible)
        verify(!part(browser, "presetCard_hall").visible)
        compare(part(part(browser, "presetCard_robot"), "fallbackIcon").glyph, "bot")
        compare(part(part(browser, "presetCard_deep"), "fallbackIcon").glyph, "audio-lines")
        waitForRendering(tab)
        grabImage(testCase).save(TestEnvironment.artifactPath("audio-effect-browser-real.png"))
    }

    function test_3_tapAppliesToTheSelectedClip() {
        EditorState.selectClip(0, 0)
        compare(EditorState.tracks[0].type, "shape")
        const tab = createTemporaryObject(tabComponent, testCase)
        const browser = part(tab, "audioEffectBrowser")
        // New cards may stand stacked at the grid's origin until the grid has placed them.
        tryVerify(() => part(browser, "presetCard_deep").y > 0, 5000)
        const undoBefore = RealMode.undoCount()
        mouseClick(part(part(browser, "presetCard_robot"), "presetTile"), 40, 80)
        compare(audioEffectIds(0, 0), ["robot"])
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Add audio effect")
        mouseClick(part(part(browser, "presetCard_deep"), "applyButton"))
        compare(audioEffectIds(0, 0), ["robot", "deep"])
        compare(RealMode.undoCount(), undoBefore + 2)
    }

    function test_1_dropOnAClipWithoutSelection() {
        EditorState.addShapeClip("rectangle", 0)
        EditorState.addShapeClip("rectangle", 6)
        EditorState.clearSelection()
        compare(EditorState.selectedClip, -1)
        const clips = EditorState.tracks[0].clips
        compare(clips.length, 2)
        const tab = createTemporaryObject(tabComponent, testCase)
        const timeline = createTemporaryObject(timelineComponent, testCase)
        verify(tab && timeline)
        const browser = part(tab, "audioEffectBrowser")
        const card = part(browser, "presetCard_radio")
        // New cards may stand stacked at the grid's origin until the grid has placed them.
        tryVerify(() => card.x > 0 && part(browser, "presetCard_deep").y > 0, 5000)
        waitForRendering(tab)
        verify(!part(card, "applyButton").enabled)
        const row = findChild(timeline, "trackRows").itemAt(0)
        verify(row)
        const target = findChild(row, "clipRepeater").itemAt(1)
        verify(target)
        tryVerify(() => target.width > 0, 5000)

        const started = () => {
            dragFinisher.target = target
            dragFinisher.step = 0
            dragFinisher.start()
        }
        card.Drag.dragStarted.connect(started)
        const tile = part(card, "presetTile")
        mousePress(tile, 56, 56)
        for (let i = 1; i <= 6; ++i)
            mouseMove(tile, 56 + 8 * i, 56)
        tryVerify(() => audioEffectIds(0, 1).length === 1, 5000)
        card.Drag.dragStarted.disconnect(started)
        compare(audioEffectIds(0, 1), ["radio"])
        compare(audioEffectIds(0, 0), [])
        compare([EditorState.selectedTrack, EditorState.selectedClip], [0, 1])
        tryCompare(card, "dragging", false, 5000)
        compare(card.opacity, 1)
        waitForRendering(timeline)
        grabImage(testCase).save(TestEnvironment.artifactPath("audio-effect-browser-real-drop.png"))
    }
}
