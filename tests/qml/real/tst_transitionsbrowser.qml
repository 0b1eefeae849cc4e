import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's transitions page on the real controller and catalog, beside a real timeline: the
// installed packs by category with their strips through the "ornik" image provider, and a card
// dragged onto the cut between two shape clips, which adds that transition to the project as one
// undo step.
TestCase {
    id: testCase
    name: "TransitionsBrowserReal"
    when: windowShown
    visible: true
    width: 1100
    height: 700

    PixelProbe { id: probe }

    Rectangle {
        width: 300
        height: 700
        color: Theme.panelBackground
    }

    Component {
        id: browserComponent
        TransitionsBrowser { width: 300; height: 700 }
    }

    Component {
        id: timelineComponent
        TimelinePanel { x: 320; y: 20; width: 760; height: 340 }
    }

    // Ends the platform drag from inside its own event loop: moves onto the cut, then the release.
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

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        verify(RealMode.installTransitions([
            { id: "fade_soft", name: "Soft fade", category: "basic", order: 0, cells: 12 },
            { id: "wipe_left", name: "Wipe left", category: "basic", order: 1, cells: 0 },
            { id: "shatter", name: "Shatter", category: "Glitch", order: 2, cells: 8 },
        ]))
    }

    function test_1_catalogOnThePage() {
        const browser = createTemporaryObject(browserComponent, testCase)
        verify(browser)
        compare(browser.categories.map(row => row.label), ["Basic", "Glitch & Digital"])
        compare(browser.activeCategory, "basic")
        const fade = part(browser, "transitionCard_fade_soft")
        compare(fade.label, "Soft fade")
        compare(fade.frameCount, 12)
        verify(fade.visible)
        verify(!part(browser, "transitionCard_shatter").visible)
        tryCompare(part(fade, "transitionStrip"), "status", Image.Ready, 5000)
        verify(part(part(browser, "transitionCard_wipe_left"), "transitionGlyph").visible)
        waitForRendering(browser)
        const face = part(fade, "transitionFace")
        const centre = face.mapToItem(testCase, face.width / 2, face.height / 2)
        // Cell 5 of the painted strip: hue 150.
        compare(probe.mismatch(grabImage(testCase), centre.x, centre.y, "#00ff80"), "")
        grabImage(testCase).save(TestEnvironment.artifactPath("transitions-browser-real.png"))
    }

    function test_2_dropOnACut() {
        EditorState.addShapeClip("rectangle", 0)
        EditorState.addShapeClip("rectangle", 5)
        const track = EditorState.tracks[0]
        compare(track.type, "shape")
        compare(track.clips.length, 2)
        compare(track.clips[1].start, track.clips[0].start + track.clips[0].duration)
        compare(track.transitions.length, 0)

        const browser = createTemporaryObject(browserComponent, testCase)
        const timeline = createTemporaryObject(timelineComponent, testCase)
        verify(browser && timeline)
        waitForRendering(timeline)
        const cut = findChild(timeline, "transitionDrop")
        verify(cut)
        tryVerify(() => cut.width > 0 && cut.parent.visible, 5000)

        const undoBefore = RealMode.undoCount()
        const card = part(browser, "transitionCard_wipe_left")
        const face = part(card, "transitionFace")
        const started = () => {
            dragFinisher.target = cut
            dragFinisher.step = 0
            dragFinisher.start()
        }
        card.Drag.dragStarted.connect(started)
        mousePress(face, 56, 56)
        for (let i = 1; i <= 6; ++i)
            mouseMove(face, 56 + 8 * i, 56)
        tryVerify(() => EditorState.tracks[0].transitions.length === 1, 5000)
        card.Drag.dragStarted.disconnect(started)
        compare(EditorState.tracks[0].transitions[0].kind, "wipe_left")
        compare(RealMode.undoCount(), undoBefore + 1)
        const added = EditorState.transitionBetweenClips(0, 0)
        compare(added.kind, "wipe_left")
        fuzzyCompare(added.duration, 0.5, 1e-6)
        tryCompare(card, "dragging", false, 5000)
        waitForRendering(timeline)
        grabImage(testCase).save(TestEnvironment.artifactPath("transitions-browser-real-drop.png"))
    }
}
