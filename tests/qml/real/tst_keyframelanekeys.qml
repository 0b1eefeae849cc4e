import QtQuick
import QtTest
import Ornik
import OrnikTest

// The keyframe lane of the timeline panel on the real controller with a clip of many opacity keys: the
// lane makes no diamonds while another tab hides it, an edit rebuilds its series once, and a key added,
// changed or dragged keeps the diamonds of the other keys, the changed one moved to its key's place.
TestCase {
    id: testCase
    name: "KeyframeLaneKeysReal"
    when: windowShown
    visible: true
    width: 1100
    height: 460

    readonly property int keys: 100

    TimelinePanel {
        id: panel
        anchors.fill: parent
        propertiesTab: "transform"
    }

    SignalSpy {
        id: rebuilds
        signalName: "allSeriesChanged"
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function lane() { return part(panel, "keyframesBar") }
    function diamonds() { return part(lane(), "keyDiamonds") }

    // The diamond items in their order.
    function diamondItems() {
        const repeater = diamonds()
        const items = []
        for (let i = 0; i < repeater.count; ++i)
            items.push(repeater.itemAt(i))
        return items
    }

    function diamondAt(seconds) {
        return diamondItems().find(d => Math.abs(d.seconds - seconds) < 1e-9)
    }

    function centreOf(diamond) { return Qt.point(diamond.x + diamond.width / 2, diamond.y + diamond.height / 2) }

    function test_1_setUp() {
        const url = RealMode.makeMedia("qml-keyframe-lane-keys-clip.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=12", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        for (let i = 0; i < keys; ++i)
            EditorState.setClipKeyframe(0, 0, "opacity", i * 0.1, i % 2 ? 0.25 : 1)
        EditorState.selectClip(0, 0)
        rebuilds.target = lane()
        compare(EditorState.clipKeyframes(0, 0, "opacity").length, keys)
        compare(lane().keyCount, keys)
        compare(diamonds().count, keys)
    }

    function test_2_aHiddenLaneMakesNoDiamonds() {
        panel.propertiesTab = "speed"
        compare(lane().height, 0)
        compare(diamonds().count, 0)
        compare(lane().keyCount, keys, "the keys still count")
        panel.propertiesTab = "transform"
        compare(diamonds().count, keys)
        const d = diamondAt(0.5)
        const l = lane()
        fuzzyCompare(centreOf(d).x, l.xForSeconds(0.5), 1e-6)
        fuzzyCompare(centreOf(d).y, l.yForValue(0.25, l.series[0]), 1e-6)
    }

    function test_3_editsKeepTheOtherDiamonds() {
        const l = lane()
        const before = diamondItems()
        rebuilds.clear()

        // A key added between the first two: one rebuild, one new diamond, the others kept in order.
        EditorState.setClipKeyframe(0, 0, "opacity", 0.05, 0.5)
        compare(rebuilds.count, 1, "one rebuild for the edit")
        const added = diamondItems()
        compare(added.length, keys + 1)
        compare(added[0], before[0])
        verify(before.indexOf(added[1]) < 0, "a diamond for the new key")
        for (let i = 1; i < keys; ++i)
            verify(added[i + 1] === before[i], "diamond " + i + " kept")
        fuzzyCompare(centreOf(added[1]).x, l.xForSeconds(0.05), 1e-6)

        // A key given another value: its diamond moves to it.
        rebuilds.clear()
        EditorState.setClipKeyframe(0, 0, "opacity", 0.2, 0.75)
        compare(rebuilds.count, 1)
        compare(diamondItems(), added)
        fuzzyCompare(centreOf(diamondAt(0.2)).y, l.yForValue(0.75, l.series[0]), 1e-6)

        // Undone, the added key's diamond goes and the others stay.
        EditorState.undo()
        EditorState.undo()
        compare(diamondItems(), before)
        fuzzyCompare(centreOf(diamondAt(0.2)).y, l.yForValue(1, l.series[0]), 1e-6)
    }

    function test_4_aDraggedDiamondLiesAtItsKeyAfterRelease() {
        const l = lane()
        const graph = part(l, "keyframeGraphArea")
        const before = diamondItems()
        const dragged = diamondAt(3)
        const at = graph.mapToItem(testCase, centreOf(dragged).x, centreOf(dragged).y)
        mousePress(testCase, at.x, at.y)
        mouseMove(testCase, at.x, at.y + 5, -1, Qt.LeftButton)
        mouseMove(testCase, at.x, at.y + 20, -1, Qt.LeftButton)
        mouseRelease(testCase, at.x, at.y + 20)
        compare(RealMode.undoText(), "Move keyframe")
        const moved = EditorState.clipKeyframes(0, 0, "opacity").find(p => Math.abs(p.seconds - 3) < 1e-9)
        verify(moved.value < 0.9, "the key went down")
        compare(diamondItems(), before, "the same diamonds, in key order")
        compare(dragged.dragDy, 0)
        fuzzyCompare(centreOf(dragged).y, l.yForValue(moved.value, l.series[0]), 1e-6)
        EditorState.undo()
        fuzzyCompare(centreOf(dragged).y, l.yForValue(1, l.series[0]), 1e-6)
    }
}
