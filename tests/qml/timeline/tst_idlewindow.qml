import QtQuick
import QtTest
import Ornik
import OrnikTest

// An idle window draws nothing: with the pointer resting on a clip, in its body or in the band near
// its edges where the trim bar narrows under the pointer, no frame is rendered once hover effects have
// settled, selected or not.
TestCase {
    id: testCase
    name: "TimelineIdleWindow"
    when: windowShown
    visible: true
    width: 1000
    height: 360

    readonly property int desktopDark: 2
    property int frames: 0

    Connections {
        target: testCase.Window.window
        function onFrameSwapped() { testCase.frames += 1 }
    }

    Component {
        id: panelComponent
        TimelinePanel {
            width: 960
            height: 340
        }
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        EditorState._durationSeconds = 40
        EditorState.playheadSeconds = 0
        EditorState._selection = []
        EditorState._calls = []
    }

    function makePanel() {
        // Ten clips of 3 s on two rows.
        const clips = []
        for (let i = 0; i < 5; ++i)
            clips.push({ start: i * 3, duration: 3, name: "Clip " + i, kind: "video" })
        EditorState._tracks = [{ type: "video", heightScale: 1, clips: clips },
                               { type: "audio", heightScale: 1, clips: clips.map(c => Object.assign({}, c, { kind: "audio" })) }]
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        return panel
    }

    function item(panel, trackIndex, clipIndex) {
        const row = findChild(panel, "trackRows").itemAt(trackIndex)
        return findChild(row, "clipRepeater").itemAt(clipIndex)
    }

    // Pointer x inside the clip, from its left edge; 16 px lies at the inner edge of the band a trim bar
    // narrows out of under the pointer.
    function test_noFramesWhileResting_data() {
        return [
            { tag: "body", x: 60, selected: false },
            { tag: "16 px inside the start", x: 16, selected: false },
            { tag: "15 px inside the start", x: 15, selected: false },
            { tag: "on the start bar", x: 3, selected: false },
            { tag: "16 px inside the end", x: -16, selected: false },
            { tag: "16 px inside the start, selected", x: 16, selected: true },
        ]
    }

    function test_noFramesWhileResting(data) {
        const panel = makePanel()
        if (data.selected)
            EditorState._selection = [{ track: 0, clip: 1 }]
        const clip = item(panel, 0, 1)
        const at = clip.mapToItem(testCase, data.x >= 0 ? data.x : clip.width + data.x, clip.height / 2)
        mouseMove(testCase, at.x - 30, at.y)
        mouseMove(testCase, at.x, at.y)
        // Colour fades and the bar's narrowing settle first; on a selected clip the trim bar's tool tip
        // also shows and hides again (its time-out is 6 s).
        wait(data.selected ? 7000 : 1500)
        const before = frames
        wait(5000)
        compare(frames - before, 0, "frames rendered in 5 s with the pointer at rest")
        mouseMove(testCase, 995, 355)
    }
}
