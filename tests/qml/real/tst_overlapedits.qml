import QtQuick
import QtTest
import Ornik
import OrnikTest

// Moves, nudges and trims by the pointer and the keys in the main window, on the real controller,
// that would lay a clip over another of its row for longer than a crossfade between the two may last
// (the shorter clip less 50 ms): a move goes past that clip, a nudge and a trim stop at the longest
// crossfade; a trim that ends an overlap at the cut leaves its crossfade as long, however fast the
// hand; a clip carried to another row lands where its sound clears the sounds of its row too.
// Undo and redo, twice, step between the states.
TestCase {
    id: testCase
    name: "OverlapEditsReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property url mediaUrl
    property url toneUrl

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
        mediaUrl = RealMode.makeMedia("qml-cutedits-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                              "-c:v", "mpeg4", "-q:v", "5"])
        verify(mediaUrl.toString() !== "")
        toneUrl = RealMode.makeMedia("qml-cutedits-tone-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                                 "-f", "lavfi", "-i", "sine=f=440:d=2", "-c:v", "mpeg4",
                                                                 "-q:v", "5", "-c:a", "aac", "-shortest"])
        verify(toneUrl.toString() !== "")
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        EditorState.snapEnabled = true
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }
    function timeline() { return part(window, "timelinePanel") }
    function row(trackIndex) { return part(timeline(), "trackRows").itemAt(trackIndex) }
    function clipItem(trackIndex, clipIndex) {
        const item = row(trackIndex).clipItemOf(clipIndex)
        verify(item, "clip item " + trackIndex + ":" + clipIndex)
        return item
    }
    function clipAt(trackIndex, clipIndex) { return EditorState.tracks[trackIndex].clips[clipIndex] }

    // Two 2 s clips of `url` on the first row, the second from 2 s; with `sound`, each with its sound
    // separated onto the second row. Snapping off, so that a clip lands where the pointer leaves it.
    function twoClips(url, sound) {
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
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")
        EditorState.addClipFromAsset(0)
        EditorState.addClipFromAssetAt(0, 0, clipAt(0, 0).duration)
        compare(EditorState.tracks[0].clips.length, 2)
        if (sound) {
            for (const c of [0, 1]) {
                EditorState.selectClip(0, c)
                // The first call may only ask the library whether the file has sound.
                tryVerify(() => {
                    EditorState.separateAudioFromSelection()
                    return EditorState.tracks.length === 2 && EditorState.tracks[1].clips.length === c + 1
                }, 20000, "the sound of clip " + c)
            }
        }
        EditorState.snapEnabled = false
        EditorState.clearSelection()
        timeline().zoom = 1
        const flick = part(timeline(), "flick")
        flick.contentX = 0
        tryVerify(() => !flick.moving && flick.contentX === 0 && row(0).clipItemOf(1) !== null)
        waitForRendering(window.contentItem)
    }

    function timePoint(trackIndex, seconds, fy) {
        const r = row(trackIndex)
        return r.mapToItem(window.contentItem, seconds * timeline().pxPerSecond, r.height * fy)
    }

    // A left-button drag from the time `seconds` on the first row (`dx` px off it): past the 8 px
    // threshold, then by `bySeconds`.
    function dragFrom(seconds, dx, bySeconds) {
        const p = timePoint(0, seconds, 0.6)
        const x = p.x + dx + (bySeconds > 0 ? 9 : -9)
        const by = bySeconds * timeline().pxPerSecond
        mouseMove(window.contentItem, p.x + dx, p.y)
        mousePress(window.contentItem, p.x + dx, p.y)
        for (let step = 0; step <= 10; ++step)
            mouseMove(window.contentItem, x + by * step / 10, p.y)
        mouseRelease(window.contentItem, x + by, p.y)
        waitForRendering(window.contentItem)
    }

    // `text` typed into the selected clip's inspector field `name` over what it holds, then Return.
    function typeInto(name, text) {
        const f = part(part(window, "generalInspector"), name)
        tryVerify(() => f.visible && f.width > 0, 5000, name)
        mouseClick(f)
        tryVerify(() => f.activeFocus, 5000, name + " takes the keys")
        f.selectAll()
        for (const character of text)
            keyClick(character)
        keyClick(Qt.Key_Return)
        waitForRendering(window.contentItem)
    }

    // Start and end of every clip of the first two rows, and the first row's crossfades.
    function state() {
        return EditorState.tracks.slice(0, 2).map(t => ({
            clips: t.clips.map(c => [c.start, c.start + c.duration]),
            fades: t.transitions.map(x => x.duration)
        }))
    }
    function compareState(actual, expected, label) {
        compare(actual.length, expected.length, label)
        for (let t = 0; t < expected.length; ++t) {
            compare(actual[t].clips.length, expected[t].clips.length, label + ", track " + t)
            for (let c = 0; c < expected[t].clips.length; ++c) {
                for (const e of [0, 1])
                    fuzzyCompare(actual[t].clips[c][e], expected[t].clips[c][e], 0.0005,
                                 label + ", clip " + t + ":" + c + " " + JSON.stringify(actual[t].clips))
            }
            compare(actual[t].fades.length, expected[t].fades.length, label + ", crossfades " + JSON.stringify(actual[t].fades))
            for (let f = 0; f < expected[t].fades.length; ++f)
                fuzzyCompare(actual[t].fades[f], expected[t].fades[f], 0.0005, label)
        }
    }
    // No crossfade lasts longer than the shorter of its clips less 50 ms.
    function verifyCrossfadesFit(label) {
        const track = EditorState.tracks[0]
        for (const x of track.transitions) {
            const from = track.clips.find(c => c.id === x.fromClipId)
            const to = track.clips.find(c => c.id === x.toClipId)
            verify(from && to, label)
            verify(x.duration <= Math.min(from.duration, to.duration) - 0.05 + 1e-6,
                   label + ": a crossfade of " + x.duration + " s between clips of " + from.duration + " and "
                   + to.duration + " s")
        }
    }

    function test_1_aClipLiesOverAnotherNoLongerThanACrossfadeMayLast_data() {
        return [
            // The second clip, 1 s from 4 s, carried to 0.5 s, over the middle of the first: it goes past
            // the first clip's end; carried again to 1.5 s, over the first clip's last 0.5 s, it lies there.
            { tag: "a clip dragged over the middle of a longer one, then over its end", gesture: "drag" },
            { tag: "the same with their sound", gesture: "drag", sound: true },
            // The second clip, 1 s from 1.1 s, nudged left twice by Alt+Left: it stops at 1.05 s, and the
            // second nudge, which cannot move it, is no edit to undo.
            { tag: "a clip nudged by the keys", gesture: "nudge" },
            // The first clip's end, at 1 s, dragged over all of a 0.5 s clip from 1.2 s: it stops
            // 50 ms before that clip's end.
            { tag: "an end trimmed over the next clip", gesture: "trim" },
            // The same end set in the inspector: the duration typed, the file's end point typed.
            { tag: "a duration typed over the next clip", gesture: "field", field: "durationField" },
            { tag: "an end point typed over the next clip", gesture: "field", field: "outPointField" },
        ]
    }

    function test_1_aClipLiesOverAnotherNoLongerThanACrossfadeMayLast(data) {
        twoClips(data.sound ? toneUrl : mediaUrl, data.sound)
        const rows = data.sound ? 2 : 1
        const both = (clips, fades) => {
            const s = [{ clips: clips, fades: fades || [] }]
            if (data.sound)
                s.push({ clips: clips, fades: [] })
            return s
        }
        const states = []
        if (data.gesture === "drag") {
            EditorState.setClipDuration(0, 1, 1)
            EditorState.moveClip(0, 1, 4)
            states.push(both([[0, 2], [4, 5]]))
            compareState(state(), states[0], data.tag + ", set up")
            dragFrom(4.5, 0, -3.5)
            states.push(both([[0, 2], [2, 3]]))
            compareState(state(), states[1], data.tag + ": past the first clip")
            dragFrom(2.5, 0, -0.5)
            states.push(both([[0, 2], [1.5, 2.5]], [0.5]))
            compareState(state(), states[2], data.tag + ": over its end")
        } else if (data.gesture === "nudge") {
            // Selected by a click while it lies apart: over the first clip, the crossfade takes clicks.
            EditorState.setClipDuration(0, 1, 1)
            const item = clipItem(0, 1)
            mouseClick(item, item.width / 2, item.height * 0.6)
            compare(EditorState.selectedClip, 1)
            EditorState.moveClip(0, 1, 1.1)
            compare(EditorState.selectedClip, 1)
            states.push(both([[0, 2], [1.1, 2.1]], [0.9]))
            keyClick(Qt.Key_Left, Qt.AltModifier)
            states.push(both([[0, 2], [1.05, 2.05]], [0.95]))
            compareState(state(), states[1], data.tag + ": the first nudge")
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compareState(state(), states[1], data.tag + ": the second nudge")
        } else {
            EditorState.setClipDuration(0, 0, 1)
            EditorState.setClipDuration(0, 1, 0.5)
            EditorState.moveClip(0, 1, 1.2)
            states.push(both([[0, 1], [1.2, 1.7]]))
            compareState(state(), states[0], data.tag + ", set up")
            if (data.gesture === "trim") {
                dragFrom(1, -7, 0.9)
            } else {
                const item = clipItem(0, 0)
                mouseClick(item, item.width / 2, item.height * 0.6)
                compare(EditorState.selectedClip, 0)
                typeInto(data.field, "2")
            }
            states.push(both([[0, 1.65], [1.2, 1.7]], [0.45]))
            compareState(state(), states[1], data.tag)
        }
        verifyCrossfadesFit(data.tag)
        const last = states.length - 1
        for (let round = 0; round < 2; ++round) {
            for (let i = last - 1; i >= 0; --i) {
                EditorState.undo()
                compareState(state().slice(0, rows), states[i], data.tag + ", round " + round + ", undone to " + i)
            }
            for (let i = 1; i <= last; ++i) {
                EditorState.redo()
                compareState(state().slice(0, rows), states[i], data.tag + ", round " + round + ", redone to " + i)
            }
        }
    }

    // The second of two clips with their sound carried by the mouse to an empty video row, to 0.8 s:
    // the row is free there but the sound's row is not, so both land at 2 s, past the first clip's
    // sound, and not with the two sounds over each other.
    function test_2_aClipCarriedToAnotherRowKeepsItsSoundClear() {
        twoClips(toneUrl, true)
        EditorState.addClipFromAssetOnNewTrack(0, 8)
        compare(EditorState.tracks.length, 3)
        const picture = EditorState.tracks[0].clips.length === 2 ? 0 : 1
        const free = 1 - picture
        compare(EditorState.tracks[free].clips.length, 1)
        EditorState.clearSelection()
        waitForRendering(window.contentItem)
        const spans = () => [picture, free, 2].map(t => EditorState.tracks[t].clips.map(c => [c.start, c.start + c.duration]))
        const before = spans()
        const item = clipItem(picture, 1)
        const from = item.mapToItem(window.contentItem, item.width / 2, item.height * 0.6)
        // Under the pointer the clip's start lies 1 s before it.
        const to = timePoint(free, 1.8, 0.6)
        mouseMove(window.contentItem, from.x, from.y)
        mousePress(window.contentItem, from.x, from.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(window.contentItem, from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10)
        mouseRelease(window.contentItem, to.x, to.y)
        waitForRendering(window.contentItem)
        const after = [[[0, 2]], [[8, 10], [2, 4]], [[0, 2], [2, 4]]]
        for (let round = 0; round < 2; ++round) {
            for (const [expected, label] of [[after, "moved"], [before, "undone"]]) {
                const now = spans()
                for (let r = 0; r < 3; ++r) {
                    compare(now[r].length, expected[r].length, label + ", round " + round + ", row " + r)
                    for (let c = 0; c < expected[r].length; ++c)
                        fuzzyCompare(now[r][c][0], expected[r][c][0], 0.0005,
                                     label + ", round " + round + ", row " + r + ": " + JSON.stringify(now[r]))
                }
                if (label === "moved")
                    EditorState.undo()
                else
                    EditorState.redo()
            }
        }
    }

    function test_3_anOverlapTrimmedToACutKeepsItsCrossfade_data() {
        return [
            { tag: "in one pointer step", steps: 1 },
            { tag: "in three", steps: 3 },
            { tag: "in forty", steps: 40 },
        ]
    }

    // Clips of 1.6 s and 1.4 s overlapping by 0.6 s with their crossfade; the second clip's start
    // trimmed by the mouse onto the first clip's end (snapping on), at zoom 4: the crossfade stays, now
    // centred on the cut, and lasts 0.6 s as it did, not as long as the overlap was at the last pointer
    // step before the cut. Undo and redo, twice, step between the two.
    function test_3_anOverlapTrimmedToACutKeepsItsCrossfade(data) {
        twoClips(mediaUrl, false)
        EditorState.setClipDuration(0, 0, 1.6)
        EditorState.setClipTrim(0, 1, 0.6, 2)
        EditorState.moveClip(0, 1, 1)
        const id = EditorState.transitionBetweenClips(0, 0).id
        verify(id, "a crossfade")
        EditorState.clearSelection()
        timeline().zoom = 4
        waitForRendering(window.contentItem)
        EditorState.snapEnabled = true
        const pps = timeline().pxPerSecond
        const p = timePoint(0, 1, 0.6)
        const by = 0.6 * pps
        mouseMove(window.contentItem, p.x + 7, p.y)
        mousePress(window.contentItem, p.x + 7, p.y)
        for (let step = 1; step <= data.steps; ++step)
            mouseMove(window.contentItem, p.x + 7 + by * step / data.steps, p.y)
        mouseRelease(window.contentItem, p.x + 7 + by, p.y)
        waitForRendering(window.contentItem)
        timeline().zoom = 1
        for (let round = 0; round < 2; ++round) {
            const label = data.tag + ", round " + round
            fuzzyCompare(clipAt(0, 1).start, 1.6, 1e-6, label + ": on the cut")
            const cut = EditorState.transitionBetweenClips(0, 0)
            compare(cut.id, id, label)
            fuzzyCompare(cut.duration, 0.6, 1e-6, label)
            fuzzyCompare(cut.start, 1.3, 1e-6, label)
            EditorState.undo()
            fuzzyCompare(clipAt(0, 1).start, 1, 1e-6, label + ", undone")
            fuzzyCompare(EditorState.transitionBetweenClips(0, 0).duration, 0.6, 1e-6, label + ", undone")
            EditorState.redo()
        }
    }
}
