import QtQuick
import QtTest
import Ornik
import OrnikTest

// The properties panel on the real controller: two touching video clips of one generated file, joined
// by a transition. Selecting the transition shows the left clip's tabs with Transition open; further
// project changes keep the tab the user opened.
TestCase {
    id: testCase
    name: "PropertiesPanelReal"
    when: windowShown
    visible: true
    width: 360
    height: 560

    PropertiesPanel {
        id: panel
        anchors.fill: parent
    }

    function part(name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function shownTabs() {
        const tabs = ["general", "text", "transform", "audio", "speed", "blending", "transition", "masks", "effects",
                      "subtitles", "shape"]
        return tabs.filter(tabId => part("tab_" + tabId).visible)
    }

    function test_1_transitionOnTwoVideoClips() {
        compare(panel.hasSelection, false)
        compare(part("emptyState").visible, true)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("properties-panel-real-empty.png"))

        const url = RealMode.makeMedia("qml-properties-clip.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        compare(AssetLibrary.assetAt(0).kind, "video")

        EditorState.addClipFromAssetOnNewTrack(0, 0)
        compare(EditorState.tracks[0].clips.length, 1)
        const firstEnd = EditorState.tracks[0].clips[0].duration
        verify(firstEnd > 1.5)
        EditorState.addClipFromAssetAt(0, 0, firstEnd)
        compare(EditorState.tracks[0].clips.length, 2)
        fuzzyCompare(EditorState.tracks[0].clips[1].start, firstEnd, 1e-6)
        EditorState.addTransition(0, 0, "crossfade", 0.5)
        compare(EditorState.tracks[0].transitions.length, 1)

        // The right clip, then the transition: the left clip's tabs with Transition open.
        EditorState.selectClip(0, 1)
        compare(panel.clipKind, "video")
        compare(EditorState.selectedTransitionData.id, undefined)
        mouseClick(part("tab_effects"))
        compare(panel.currentTabId, "effects")
        EditorState.selectTransition(0, 0)
        compare(panel.hasTransitionSelection, true)
        compare(panel.clipData.name, EditorState.tracks[0].clips[0].name)
        fuzzyCompare(panel.clipData.start, 0, 1e-6)
        compare(panel.currentTabId, "transition")
        compare(part("tabHeading").text, "Transition")
        compare(shownTabs(), ["general", "transform", "audio", "speed", "blending", "transition", "masks", "effects"])
        compare(EditorState.subtitleEditing, false)

        // An edit elsewhere repeats the announcement of the same transition: the open tab stays.
        mouseClick(part("tab_speed"))
        compare(panel.currentTabId, "speed")
        EditorState.setClipDuration(0, 1, 1.5)
        fuzzyCompare(EditorState.tracks[0].clips[1].duration, 1.5, 1e-6)
        compare(panel.hasTransitionSelection, true)
        compare(panel.currentTabId, "speed")

        mouseClick(part("tab_general"))
        compare(panel.currentTabId, "general")
        // Short content: the scroll bar's handle has faded out.
        tryCompare(part("tabScrollBar").contentItem, "opacity", 0, 2000)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("properties-panel-real-video.png"))

        EditorState.clearSelection()
        compare(part("emptyState").visible, true)
        compare(panel.currentTabId, "general")
    }
}
