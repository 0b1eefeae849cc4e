import QtQuick
import QtTest
import Ornik
import OrnikTest

// Gestures in the main window on the real controller, made with the pointer and the keys as a user
// makes them: trims at a cut between two touching clips, with and without a transition, and the
// marker that adds one; lists opened by a click; lanes that leave the rows in place; one-key tools
// behind dialogs and menus; undo straight after a field's Return.
TestCase {
    id: testCase
    name: "GesturesReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property real clipSeconds: 0
    property url mediaUrl

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1280
        window.height = 800
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 1280 && window.contentItem.height === 800)
        mediaUrl = RealMode.makeMedia("qml-gestures-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                              "-c:v", "mpeg4", "-q:v", "5"])
        verify(mediaUrl.toString() !== "")
        waitForRendering(window.contentItem)
    }

    // A new project whose library holds `url` alone, probed.
    function freshProject(url) {
        EditorState.discardUnsavedChanges()
        EditorState.newProject()
        EditorState.markProjectLayoutChosen()
        const chooser = part(window, "layoutChooserDialog")
        if (chooser.visible) {
            chooser.close()
            tryCompare(chooser, "visible", false)
        }
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0 || AssetLibrary.assetAt(0).kind === "image",
                  20000, "the file is probed")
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

    function timeline() {
        return part(window, "timelinePanel")
    }

    function row(trackIndex) {
        return part(timeline(), "trackRows").itemAt(trackIndex)
    }

    function clipItem(trackIndex, clipIndex) {
        const item = row(trackIndex).clipItemOf(clipIndex)
        verify(item, "clip item " + trackIndex + ":" + clipIndex)
        return item
    }

    function region(trackIndex, clipIndex) {
        return part(row(trackIndex), "regionRepeater").itemAt(clipIndex)
    }

    function clipAt(trackIndex, clipIndex) {
        return EditorState.tracks[trackIndex].clips[clipIndex]
    }

    // A fresh project with two touching clips of the generated file on one video track, none selected.
    function twoTouchingClips() {
        freshProject(mediaUrl)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")
        EditorState.addClipFromAsset(0)
        clipSeconds = clipAt(0, 0).duration
        EditorState.addClipFromAssetAt(0, 0, clipSeconds)
        compare(EditorState.tracks[0].clips.length, 2)
        fuzzyCompare(clipAt(0, 1).start, clipSeconds, 1e-6)
        EditorState.clearSelection()
        timeline().zoom = 1
        waitForRendering(window.contentItem)
    }

    // The window point `dx` px right of the cut after clip 0 of track 0, at the row's vertical `fy`.
    function cutPoint(dx, fy) {
        const r = row(0)
        return r.mapToItem(window.contentItem, clipSeconds * timeline().pxPerSecond + dx, r.height * fy)
    }

    // Presses at `dx` from the cut, drags by `by` px in ten steps and releases.
    function dragFromCut(dx, fy, by) {
        const p = cutPoint(dx, fy)
        mouseMove(window.contentItem, p.x, p.y)
        mousePress(window.contentItem, p.x, p.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(window.contentItem, p.x + by * step / 10, p.y)
        mouseRelease(window.contentItem, p.x + by, p.y)
        waitForRendering(window.contentItem)
    }

    function test_1_trimsAtACutWinWithinTheirReach_data() {
        return [
            { tag: "first clip's end, 7 px in, top third", dx: -7, fy: 0.3, by: -50, trimmed: 0 },
            { tag: "first clip's end, 12 px in, bottom", dx: -12, fy: 0.85, by: -50, trimmed: 0 },
            { tag: "second clip's start, 7 px in", dx: 7, fy: 0.3, by: 50, trimmed: 1 },
            { tag: "second clip's start, 3 px in, bottom", dx: 3, fy: 0.85, by: 50, trimmed: 1 },
        ]
    }

    // On a plain cut and on one holding a crossfade, a press inside either clip's end strip trims that
    // clip and adds or selects no transition.
    function test_1_trimsAtACutWinWithinTheirReach(data) {
        for (const withTransition of [false, true]) {
            twoTouchingClips()
            if (withTransition) {
                EditorState.addTransition(0, 0, "crossfade", 0.5)
                verify(region(0, 0).hasTransition)
                EditorState.clearSelection()
            }
            const label = data.tag + (withTransition ? ", crossfade" : ", plain cut")
            dragFromCut(data.dx, data.fy, data.by)
            const first = clipAt(0, 0)
            const second = clipAt(0, 1)
            // The trimmed end follows the pointer 1 s (50 px) away; the other clip stays.
            if (data.trimmed === 0) {
                verify(first.duration < clipSeconds - 0.6, label + ": end " + first.duration)
                fuzzyCompare(second.start, clipSeconds, 1e-6, label)
            } else {
                verify(second.start > clipSeconds + 0.6, label + ": start " + second.start)
                fuzzyCompare(first.duration, clipSeconds, 1e-6, label)
            }
            compare(EditorState.selectedTransitionTrack, -1, label)
            if (!withTransition)
                verify(!region(0, 0).hasTransition, label + ": a transition was added")
            verify(EditorState.selectionContains(0, data.trimmed), label + ": the trimmed clip is selected")
        }
    }

    // The marker on a plain cut shows while the pointer is near and adds a crossfade on a click; on a cut
    // that holds one, the region is drawn at every zoom and the marker selects it.
    function test_2_theCutMarkerAddsAndSelects() {
        twoTouchingClips()
        const r = region(0, 0)
        const marker = part(r, "cutMarker")
        const body = part(r, "transitionBody")
        verify(r.visible && !body.visible, "a plain cut draws no body")
        mouseMove(window.contentItem, 20, 20)
        tryCompare(marker, "opacity", 0, 1000)
        const near = cutPoint(-10, 0.3)
        mouseMove(window.contentItem, near.x, near.y)
        tryCompare(marker, "opacity", 1, 1000)
        const centre = marker.mapToItem(window.contentItem, marker.width / 2, marker.height / 2)
        fuzzyCompare(centre.x, cutPoint(0, 0.5).x, 0.5)
        fuzzyCompare(centre.y, cutPoint(0, 0.5).y, 1.5)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-cut-marker.png"))
        mouseClick(window.contentItem, centre.x, centre.y)
        const transition = EditorState.transitionBetweenClips(0, 0)
        compare(transition.kind, "crossfade")
        fuzzyCompare(transition.start, clipSeconds - 0.25, 1e-6)
        verify(r.hasTransition && body.visible)
        fuzzyCompare(clipAt(0, 0).duration, clipSeconds, 1e-6)

        // Drawn while zoomed out too (8 px at the least), centred on the cut; the marker selects it.
        EditorState.clearSelection()
        verify(!r.transitionSelected)
        for (const zoom of [0.25, 1, 4]) {
            timeline().zoom = zoom
            waitForRendering(window.contentItem)
            verify(r.visible && body.visible && r.width >= 8, "zoom " + zoom)
            fuzzyCompare(r.x + r.width / 2, clipSeconds * timeline().pxPerSecond, 0.5)
        }
        timeline().zoom = 1
        waitForRendering(window.contentItem)
        const again = marker.mapToItem(window.contentItem, marker.width / 2, marker.height / 2)
        mouseMove(window.contentItem, again.x, again.y)
        mouseClick(window.contentItem, again.x, again.y)
        verify(r.transitionSelected)
        compare(EditorState.tracks[0].clips.length, 2)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-cut-transition.png"))
    }
}
