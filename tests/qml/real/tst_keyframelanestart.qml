import QtQuick
import QtTest
import Ornik
import OrnikTest

// The keyframe lane in the main window on the real controller: a clip with keys on x is moved by typing
// a new start in the General tab; back on the Position tab the lane's curve is painted at the clip's new
// place and no longer at its old one. Screenshot of the lane after the move.
TestCase {
    id: testCase
    name: "KeyframeLaneStartReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1600
        window.height = 1000
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 1600 && window.contentItem.height === 1000)
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function lane() { return part(window, "keyframesBar") }

    function openTab(name) {
        const button = part(part(window, "propertiesPanel"), name)
        // A tooltip left by an earlier hover would take the click.
        ToolTips.hideAll()
        mouseClick(button)
    }

    // Whether the x curve's colour lies within 2 px of its height `value` at `seconds` in the grab `image`.
    function curveAt(image, seconds, value) {
        const l = lane()
        const canvas = part(l, "curveCanvas")
        const s = l.series.find(item => item.prop === "x")
        const p = canvas.mapToItem(window.contentItem, l.xForSeconds(seconds) - l.contentX, l.yForValue(value, s))
        const want = Qt.color(Theme.keyframeCurveColor("x"))
        for (let dy = -2; dy <= 2; ++dy) {
            // Within an antialiased edge's reach of the curve's colour.
            const got = image.pixel(Math.round(p.x), Math.round(p.y) + dy)
            if (Math.max(Math.abs(got.r - want.r), Math.abs(got.g - want.g), Math.abs(got.b - want.b)) < 0.08)
                return true
        }
        return false
    }

    function test_curveFollowsAStartTypedInAnotherTab() {
        const url = RealMode.makeMedia("qml-keyframe-lane-start.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=4", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        EditorState.setClipKeyframe(0, 0, "x", 0.5, 0)
        EditorState.setClipKeyframe(0, 0, "x", 2, 200)
        EditorState.setClipKeyframe(0, 0, "x", 3, 100)
        EditorState.selectClip(0, 0)

        openTab("tab_transform")
        tryVerify(() => lane().height > 0, 2000, "the lane opens on the Position tab")
        tryVerify(() => part(lane(), "curveCanvas").paintCount > 0, 5000, "the curves are painted")
        waitForRendering(window.contentItem)
        const before = grabImage(window.contentItem)
        before.save(TestEnvironment.artifactPath("keyframe-lane-before-start-change.png"))
        verify(curveAt(before, 2.5, 150), "the x curve between its keys at 2 s and 3 s")

        openTab("tab_general")
        tryCompare(lane(), "height", 0)
        const start = part(part(window, "generalInspector"), "startField")
        mouseClick(start)
        start.selectAll()
        for (const character of "12")
            keyClick(character)
        keyClick(Qt.Key_Return)
        tryCompare(EditorState.selectedClipData, "start", 12)

        openTab("tab_transform")
        tryVerify(() => lane().height > 0, 2000)
        waitForRendering(window.contentItem)
        const image = grabImage(window.contentItem)
        image.save(TestEnvironment.artifactPath("keyframe-lane-after-start-change.png"))
        verify(curveAt(image, 14.5, 150), "the x curve has moved with the clip to 14 s – 15 s")
        verify(!curveAt(image, 2.5, 150), "the x curve still shows where the clip was")
    }
}
