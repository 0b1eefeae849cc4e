import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's shapes page on the real controller: the built-in catalog's pages, and a picked shape
// landing at the playhead on a new shape track at the top, past a clip that holds the spot, with one
// undo step each.
TestCase {
    id: testCase
    name: "ShapesTabReal"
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
        ShapesTab { width: 300; height: 700 }
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function shapeTracks() {
        const found = []
        for (let i = 0; i < EditorState.tracks.length; ++i) {
            if (EditorState.tracks[i].type === "shape")
                found.push(i)
        }
        return found
    }

    function shownCount(tab) {
        const children = part(tab, "shapeGrid").children
        let count = 0
        for (let i = 0; i < children.length; ++i) {
            if (children[i].shapeId !== undefined)
                ++count
        }
        return count
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function test_1_catalogPages() {
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        waitForRendering(tab)
        compare(tab.categories.map(row => row.label), ["Basic", "Arrows", "Bubbles", "Fun"])
        const counts = []
        for (let i = 0; i < tab.categories.length; ++i) {
            mouseClick(part(tab, "shapeChip_" + tab.categories[i].id))
            compare(tab.pageIndex, i)
            counts.push(shownCount(tab))
        }
        compare(counts, [13, 5, 4, 7])
        // A card draws the path the controller gives for its id.
        const svg = part(part(tab, "shapeCard_" + tab.allShapes.find(row => row.category === tab.currentCategoryId).id), "shapeSvg")
        verify(svg.path.startsWith("M"), svg.path)
    }

    function test_2_tapLandsAtThePlayhead() {
        compare(shapeTracks(), [])
        const trackCount = EditorState.tracks.length
        const undoBefore = RealMode.undoCount()
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        waitForRendering(tab)
        const firstId = tab.allShapes[0].id
        const secondId = tab.allShapes[1].id
        // On a busy machine the grid can be drawn before it has placed its cards; stacked cards would
        // all take one tap.
        const first = part(tab, "shapeCard_" + firstId)
        const second = part(tab, "shapeCard_" + secondId)
        tryVerify(() => first.x !== second.x || first.y !== second.y, 5000)

        mouseClick(part(part(tab, "shapeCard_" + firstId), "shapeTile"))
        compare(EditorState.tracks.length, trackCount + 1)
        compare(shapeTracks(), [0])
        compare(EditorState.tracks[0].clips.length, 1)
        const clip = EditorState.tracks[0].clips[0]
        compare(clip.kind, "shape")
        fuzzyCompare(clip.start, EditorState.playheadSeconds, 1e-6)
        fuzzyCompare(clip.duration, 5, 1e-6)
        compare([EditorState.selectedTrack, EditorState.selectedClip], [0, 0])
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Shape added")

        // The playhead inside that clip: the next shape goes to the first free 5 s after it.
        EditorState.playheadSeconds = clip.start + 2
        fuzzyCompare(EditorState.playheadSeconds, clip.start + 2, 1e-6)
        mouseClick(part(part(tab, "shapeCard_" + secondId), "shapeTile"))
        compare(shapeTracks(), [0])
        compare(EditorState.tracks[0].clips.length, 2)
        fuzzyCompare(EditorState.tracks[0].clips[1].start, clip.start + 5, 1e-6)
        compare([EditorState.selectedTrack, EditorState.selectedClip], [0, 1])
        compare(RealMode.undoCount(), undoBefore + 2)

        grabImage(testCase).save(TestEnvironment.artifactPath("shapes-tab-real.png"))

        EditorState.undo()
        compare(EditorState.tracks[0].clips.length, 1)
        EditorState.undo()
        compare(EditorState.tracks.length, trackCount)
        compare(shapeTracks(), [])
    }
}
