import QtQuick
import QtTest
import Ornik
import OrnikTest

// The timeline panel on the real controller: a track chosen in the new-track menu lands at the top of
// the project and the panel lays its row out at the type's height.
TestCase {
    id: testCase
    name: "TimelinePanelReal"
    when: windowShown
    visible: true
    width: 960
    height: 320

    readonly property int desktopDark: 2

    TimelinePanel {
        id: panel
        anchors.fill: parent
    }

    function part(name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function addTrackThroughMenu(type) {
        const menu = part("addTrackMenu")
        mouseClick(part("addTrackButton"))
        tryCompare(menu, "opened", true)
        const row = findChild(menu.contentItem, "trackTypeRow_" + type)
        verify(row, type)
        mouseClick(row)
        tryCompare(menu, "visible", false)
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function test_1_audioFromTheMenu() {
        const before = EditorState.tracks.length
        addTrackThroughMenu("audio")
        compare(EditorState.tracks.length, before + 1)
        compare(EditorState.tracks[0].type, "audio")
        compare(panel.tracks[0].type, "audio")
        compare(panel.geometry.trackHeight(0), 50)
        verify(EditorState.undoAvailable)
    }

    function test_2_threeTracks() {
        addTrackThroughMenu("text")
        addTrackThroughMenu("video")
        compare(EditorState.tracks.slice(0, 3).map(track => track.type), ["video", "text", "audio"])
        compare([0, 1, 2].map(index => panel.geometry.trackHeight(index)), [65, 25, 50])
        compare([0, 1, 2].map(index => panel.geometry.trackOffsetY(index)), [0, 71, 102])
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("timeline-panel-real-three-tracks.png"))
    }
}
