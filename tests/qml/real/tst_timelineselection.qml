import QtQuick
import QtTest
import Ornik
import OrnikTest

// The selection as the timeline's clip items show it, on the real controller: three text clips on one
// row; a click, a Shift-click, Select all and a rubber band each leave exactly the
// controller's selection drawn, with its ring, on the items and nowhere else; a split and its undo move
// the selected clips' indices, and the items follow.
TestCase {
    id: testCase
    name: "TimelineSelectionReal"
    when: windowShown
    visible: true
    width: 1200
    height: 300

    Component {
        id: panelComponent
        TimelinePanel {
            width: testCase.width
            height: testCase.height
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function clipItem(panel, trackIndex, clipIndex) {
        const row = findChild(panel, "trackRows").itemAt(trackIndex)
        verify(row, "row " + trackIndex)
        const repeater = findChild(row, "clipRepeater")
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (item && item.clipIndex === clipIndex)
                return item
        }
        return null
    }

    // The clip indices of track `t` whose items show the selection, once their rings have settled (the
    // ring's width eases), and those the controller selects.
    function shownSelected(panel, t) {
        const shown = []
        for (let c = 0; c < EditorState.tracks[t].clips.length; ++c) {
            const item = clipItem(panel, t, c)
            verify(item, "item of clip " + c)
            const ring = findChild(item, "clipBackground")
            tryCompare(ring.border, "width", item.selected ? Theme.clipSelectionRingWidth : 0, 2000, "ring of clip " + c)
            if (item.selected)
                shown.push(c)
        }
        return shown
    }
    function controllerSelected(t) {
        return EditorState.selection.filter(pair => pair.track === t).map(pair => pair.clip).sort()
    }

    function test_selectionShownOnTheItems() {
        for (const at of [0, 6, 12])
            EditorState.addTextClip("Title " + at, at)
        const t = EditorState.tracks.findIndex(track => track.type === "text")
        verify(t >= 0)
        const clips = EditorState.tracks[t].clips
        compare(clips.length, 3)
        verify(clips[0].start + clips[0].duration < clips[1].start, "gaps between the clips")
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        waitForRendering(panel)
        tryVerify(() => clipItem(panel, t, 2) !== null, 5000, "every clip has its item")

        // A click selects one clip; a Shift-click adds another.
        mouseClick(clipItem(panel, t, 0))
        compare(controllerSelected(t), [0])
        compare(shownSelected(panel, t), [0])
        const third = clipItem(panel, t, 2)
        mouseClick(third, third.width / 2, third.height / 2, Qt.LeftButton, Qt.ShiftModifier)
        compare(controllerSelected(t), [0, 2])
        compare(shownSelected(panel, t), [0, 2])

        // Select all, then a plain click back to one.
        EditorState.selectAllClips()
        compare(shownSelected(panel, t), [0, 1, 2])
        mouseClick(clipItem(panel, t, 1))
        compare(shownSelected(panel, t), [1])

        // A rubber band from the empty end of the row back over the last two clips.
        const area = findChild(panel, "marqueeArea")
        verify(area)
        const row = findChild(panel, "trackRows").itemAt(t)
        const pxPerSecond = panel.pxPerSecond
        const y = row.y + row.height / 2
        const fromX = (clips[2].start + clips[2].duration) * pxPerSecond + 40
        const toX = (clips[1].start + clips[1].duration / 2) * pxPerSecond
        mousePress(area, fromX, y, Qt.LeftButton)
        for (let i = 1; i <= 8; ++i)
            mouseMove(area, fromX + (toX - fromX) * i / 8, y + 2, -1, Qt.LeftButton)
        mouseRelease(area, toX, y + 2, Qt.LeftButton)
        compare(controllerSelected(t), [1, 2])
        compare(shownSelected(panel, t), [1, 2])

        // A split before the selected clips and its undo change the clip indices under the selection: the
        // items show whatever the controller selects then, new items included.
        EditorState.playheadSeconds = clips[0].start + clips[0].duration / 2
        EditorState.splitAtPlayhead()
        compare(EditorState.tracks[t].clips.length, 4)
        tryVerify(() => clipItem(panel, t, 3) !== null, 5000)
        verify(controllerSelected(t).length > 0)
        compare(shownSelected(panel, t), controllerSelected(t))
        EditorState.undo()
        compare(EditorState.tracks[t].clips.length, 3)
        verify(controllerSelected(t).length > 0)
        compare(shownSelected(panel, t), controllerSelected(t))

        // Cleared: no item shows a ring.
        EditorState.clearSelection()
        compare(shownSelected(panel, t), [])
    }
}
