import QtQuick
import QtTest
import Ornik
import OrnikTest

// The general tab of the properties panel on the real controller: two 4 s clips of a generated video
// on one track (at 0 s and 6 s), a shape clip and a text clip. Typed trims, durations and starts come
// back as the controller resolves them: a To below From, a From past the source, a duration past the
// source, a start onto the next clip, a snapped start; each commit is one undo step, an unchanged value
// none.
TestCase {
    id: testCase
    name: "GeneralInspectorReal"
    when: windowShown
    visible: true
    width: 400
    height: 640

    property string clipA: ""
    property string clipB: ""
    property real sourceSeconds: 0

    PropertiesPanel {
        id: panel
        anchors.fill: parent
    }

    Item {
        id: elsewhere
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "generalInspector")
    }

    function field(name) {
        return part(inspector(), name)
    }

    function clip() {
        return EditorState.selectedClipData
    }

    // [track, clip] of the clip with `id`; [-1, -1] when there is none.
    function indexOf(id) {
        const tracks = EditorState.tracks
        for (let t = 0; t < tracks.length; ++t) {
            const c = tracks[t].clips.findIndex(entry => entry.id === id)
            if (c >= 0)
                return [t, c]
        }
        return [-1, -1]
    }

    function select(id) {
        const at = indexOf(id)
        verify(at[0] >= 0, "clip " + id)
        EditorState.selectClip(at[0], at[1])
        compare(clip().id, id)
    }

    function typeAndEnter(name, text) {
        const f = field(name)
        f.forceActiveFocus()
        f.selectAll()
        for (const character of text)
            keyClick(character)
        keyClick(Qt.Key_Return)
    }

    function texts() {
        return ["startField", "durationField", "inPointField", "outPointField"].map(name => field(name).text)
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        if (clipA !== "")
            select(clipA)
    }

    function cleanup() {
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        elsewhere.forceActiveFocus()
    }

    function test_1_setUp() {
        const url = RealMode.makeMedia("qml-general-video.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4",
                                                                 "-c:v", "mpeg4", "-q:v", "5"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 3.9, 20000, "the file is probed")
        sourceSeconds = AssetLibrary.assetAt(0).durationSeconds
        const track = EditorState.tracks.findIndex(entry => entry.type === "video")
        verify(track >= 0)
        EditorState.addClipFromAssetAt(0, track, 0)
        EditorState.addClipFromAssetAt(0, track, 6)
        compare(EditorState.tracks[track].clips.length, 2)
        clipA = EditorState.tracks[track].clips[0].id
        clipB = EditorState.tracks[track].clips[1].id
        select(clipA)

        compare(panel.currentTabId, "general")
        verify(inspector().visible)
        compare(part(inspector(), "nameLine").text, clip().name)
        verify(clip().name !== "")
        compare(part(inspector(), "kindLabel").text, "Video")
        verify(part(inspector(), "trimSection").visible)
        verify(part(inspector(), "fileSection").visible)
        compare(part(inspector(), "clipPathLabel").text, clip().path)
        verify(clip().path.endsWith("qml-general-video.mp4"))
        compare(texts(), ["0.00", sourceSeconds.toFixed(2), "0.00", sourceSeconds.toFixed(2)])
    }

    // To below From: the out point lands 0.1 s after the in point; Duration shows it at once, To once a
    // refresh finds it without focus.
    function test_2_toBelowFrom() {
        const undoBefore = RealMode.undoCount()
        typeAndEnter("inPointField", "1")
        compare(RealMode.undoText(), "Trim updated")
        fuzzyCompare(clip().inPoint, 1, 1e-6)
        fuzzyCompare(clip().duration, sourceSeconds - 1, 1e-6)
        compare(field("durationField").text, (sourceSeconds - 1).toFixed(2))

        typeAndEnter("outPointField", "0.5")
        compare(RealMode.undoCount(), undoBefore + 2)
        fuzzyCompare(clip().inPoint, 1, 1e-6)
        fuzzyCompare(clip().outPoint, 1.1, 1e-6)
        fuzzyCompare(clip().duration, 0.1, 1e-6)
        compare(texts(), ["0.00", "0.10", "1.00", "0.50"])
        elsewhere.forceActiveFocus()
        compare(RealMode.undoCount(), undoBefore + 2, "leaving the field commits nothing new")
        select(clipA)
        compare(field("outPointField").text, "1.10")
    }

    // From past the source: in at the source end less 0.1 s, out at the source end, shown at once.
    function test_3_fromBeyondTheSource() {
        typeAndEnter("inPointField", "99")
        fuzzyCompare(clip().inPoint, sourceSeconds - 0.1, 1e-6)
        fuzzyCompare(clip().outPoint, sourceSeconds, 1e-6)
        compare(field("outPointField").text, sourceSeconds.toFixed(2))
        compare(field("durationField").text, "0.10")
    }

    // A duration longer than the rest of the source is cut to it; To shows the source end.
    function test_4_durationPastTheSource() {
        typeAndEnter("inPointField", "0")
        typeAndEnter("outPointField", "2")
        fuzzyCompare(clip().duration, 2, 1e-6)
        typeAndEnter("durationField", "50")
        compare(RealMode.undoText(), "Duration updated")
        fuzzyCompare(clip().duration, sourceSeconds, 1e-6)
        compare(field("outPointField").text, sourceSeconds.toFixed(2))
        compare(field("durationField").text, "50.00", "the focused field keeps what was typed")
        elsewhere.forceActiveFocus()
        EditorState.tracksChanged()
        compare(field("durationField").text, sourceSeconds.toFixed(2))
    }

    // Typing a value the field already shows is no edit.
    function test_5_sameValueIsNoStep() {
        const undoBefore = RealMode.undoCount()
        typeAndEnter("startField", "0.00")
        typeAndEnter("durationField", sourceSeconds.toFixed(2))
        keyClick(Qt.Key_Tab)
        compare(RealMode.undoCount(), undoBefore)
    }

    // A start on the next clip of the track moves past it; with snapping, a start within 0.15 s of an
    // edge lands on it and the focused field keeps the typed text until a later refresh.
    function test_6_startOverlapAndSnap() {
        EditorState.snapEnabled = false
        typeAndEnter("startField", "5")
        compare(RealMode.undoText(), "Start updated")
        compare(clip().id, clipA)
        fuzzyCompare(clip().start, 6 + sourceSeconds, 1e-6)
        fuzzyCompare(EditorState.clipAt(indexOf(clipB)[0], indexOf(clipB)[1]).start, 6, 1e-6)
        compare(field("startField").text, "5.00")
        elsewhere.forceActiveFocus()
        select(clipA)
        compare(field("startField").text, (6 + sourceSeconds).toFixed(2))

        EditorState.snapEnabled = true
        const end = 6 + sourceSeconds
        typeAndEnter("startField", (end + 0.1).toFixed(2))
        fuzzyCompare(clip().start, end, 1e-6)
        compare(field("startField").text, (end + 0.1).toFixed(2))
        elsewhere.forceActiveFocus()
        EditorState.tracksChanged()
        compare(field("startField").text, end.toFixed(2))

        // The pointer off the controls, so no hover or tool tip shows in the picture.
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("general-inspector-real.png"))
    }

    // A shape clip counts 5 s of source: a To past it brings an 8 s clip down to 5 s. It has no file.
    function test_7_shapeClip() {
        EditorState.addShapeClip("rectangle", 20)
        const shapeTrack = EditorState.tracks.findIndex(entry => entry.type === "shape")
        verify(shapeTrack >= 0)
        EditorState.selectClip(shapeTrack, 0)
        compare(clip().kind, "shape")
        compare(part(inspector(), "kindLabel").text, "Shape")
        verify(part(inspector(), "trimSection").visible)
        verify(!part(inspector(), "fileSection").visible)
        typeAndEnter("durationField", "8")
        fuzzyCompare(clip().duration, 8, 1e-6)
        compare(field("outPointField").text, "8.00")
        typeAndEnter("outPointField", "9")
        compare(RealMode.undoText(), "Trim updated")
        fuzzyCompare(clip().outPoint, 5, 1e-6)
        fuzzyCompare(clip().duration, 5, 1e-6)
        compare(field("durationField").text, "5.00")
    }

    function test_8_textClip() {
        EditorState.addTextClip("Hello", 30)
        const textTrack = EditorState.tracks.findIndex(entry => entry.type === "text")
        verify(textTrack >= 0)
        EditorState.selectClip(textTrack, 0)
        compare(clip().kind, "text")
        compare(part(inspector(), "kindLabel").text, "Text")
        verify(!part(inspector(), "trimSection").visible)
        verify(!part(inspector(), "fileSection").visible)
        compare(field("startField").text, "30.00")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("general-inspector-real-text.png"))
    }

    // The fields' bounds are the controller's (an end at most 999:59:59.999): the hint names the start
    // that leaves the clip's 5 s within it, a start past that shows the bound, and the clip starts there.
    function test_8b_startUpToTheTimeBound() {
        EditorState.selectClip(EditorState.tracks.findIndex(entry => entry.type === "text"), 0)
        compare(clip().kind, "text")
        fuzzyCompare(clip().duration, 5, 1e-6)
        compare(field("startField").rangeHint, "Allowed range: 0.00 – 3599994.99 s")
        compare(field("durationField").rangeHint, "Allowed range: 0.10 – 3599969.99 s")
        typeAndEnter("startField", "4000000")
        compare(field("startField").text, "3599994.99")
        fuzzyCompare(clip().start, 3599994.99, 1e-6)
        compare(field("durationField").rangeHint, "Allowed range: 0.10 – 5.00 s")
        typeAndEnter("startField", "30")
        fuzzyCompare(clip().start, 30, 1e-6)
    }

    // Undo walks back the start moves: the clip is at 0 again and the fields follow.
    function test_9_undo() {
        while (RealMode.undoTexts().indexOf("Start updated") >= 0)
            EditorState.undo()
        select(clipA)
        compare(clip().start, 0)
        compare(field("startField").text, "0.00")
    }
}
