import QtQuick
import QtTest
import Ornik
import OrnikTest

// Edits at and near a cut between two clips in the main window, on the real controller, made with the
// pointer and the keys: cuts inside a clip that holds a transition at its end, with undo and redo; trims
// that part the clips of a transition and bring them together again; slow trims and small moves
// at any zoom; the ends of overlapping clips; Escape during a drag; a merge; the fades of a clip cut in
// two, and its keyframes; the trim tools on a clip with its sound.
TestCase {
    id: testCase
    name: "CutEditsReal"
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
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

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
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")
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
    function region(trackIndex, clipIndex) { return part(row(trackIndex), "regionRepeater").itemAt(clipIndex) }
    function clipAt(trackIndex, clipIndex) { return EditorState.tracks[trackIndex].clips[clipIndex] }
    function twoTouchingClips() {
        freshProject(mediaUrl)
        EditorState.addClipFromAsset(0)
        clipSeconds = clipAt(0, 0).duration
        EditorState.addClipFromAssetAt(0, 0, clipSeconds)
        compare(EditorState.tracks[0].clips.length, 2)
        EditorState.clearSelection()
        timeline().zoom = 1
        const flick = part(timeline(), "flick")
        flick.contentX = 0
        tryVerify(() => !flick.moving && flick.contentX === 0 && row(0).clipItemOf(1) !== null)
        waitForRendering(window.contentItem)
    }

    // The window point at `seconds` on track `trackIndex`, at the row's vertical `fy`.
    function timePoint(trackIndex, seconds, fy) {
        const r = row(trackIndex)
        return r.mapToItem(window.contentItem, seconds * timeline().pxPerSecond, r.height * fy)
    }

    function pressKey(key) {
        keyClick(key)
        waitForRendering(window.contentItem)
    }

    // A click of a cut tool (chosen on the toolbar) at `seconds` on the first row.
    function cutWithTool(buttonName, seconds) {
        const panel = timeline()
        mouseClick(part(panel, buttonName))
        verify(panel.timelineTool !== "", buttonName)
        const p = timePoint(0, seconds, 0.5)
        mouseMove(window.contentItem, p.x, p.y)
        mouseClick(window.contentItem, p.x, p.y)
        waitForRendering(window.contentItem)
        pressKey(Qt.Key_V)
        compare(panel.timelineTool, "")
    }

    // "Split at current time" from the right-clicked clip's menu.
    function splitFromMenu(trackIndex, clipIndex) {
        chooseFromMenu(trackIndex, clipIndex, "menuSplit")
    }

    // The entry `entryName` of the right-clicked clip's menu.
    function chooseFromMenu(trackIndex, clipIndex, entryName) {
        const item = clipItem(trackIndex, clipIndex)
        mouseClick(item, item.width / 2, item.height / 2, Qt.RightButton)
        const menu = findChild(item, "clipContextMenu")
        verify(menu)
        tryCompare(menu, "opened", true)
        const entry = findChild(menu, entryName)
        verify(entry)
        mouseClick(entry)
        tryCompare(menu, "visible", false)
        waitForRendering(window.contentItem)
    }

    function test_1_aCutInsideAClipKeepsTheTransitionAtItsEnd_data() {
        return [
            { tag: "split tool", how: "tool", button: "cutToolButton", clipsAfter: 3, leftOfCut: 1, keepsSelection: true },
            { tag: "split at the playhead from the menu", how: "menu", clipsAfter: 3, leftOfCut: 1, keepsSelection: true },
            { tag: "trim-start tool", how: "tool", button: "trimStartToolButton", clipsAfter: 2, leftOfCut: 0,
              keepsSelection: false },
        ]
    }

    // Two touching clips joined by a tuned iris, selected; the first is cut 1 s in: the part that still
    // ends at the cut keeps the transition, with its id, duration and parameters, selected where the cut
    // leaves the selection, and undo and redo, twice, step between the two states.
    function test_1_aCutInsideAClipKeepsTheTransitionAtItsEnd(data) {
        twoTouchingClips()
        EditorState.addTransition(0, 0, "iris", 0.5)
        const id = EditorState.transitionBetweenClips(0, 0).id
        compare(EditorState.transitionBetweenClips(0, 0).kind, "iris")
        EditorState.setTransitionDuration(0, id, 0.8)
        EditorState.setTransitionParam(0, id, "softness", 0.3)
        const tuned = EditorState.transitionBetweenClips(0, 0)
        fuzzyCompare(tuned.duration, 0.8, 1e-6)
        // Selected, as a click on it leaves it.
        EditorState.selectTransition(0, 0)
        EditorState.playheadSeconds = 1
        if (data.how === "tool")
            cutWithTool(data.button, 1)
        else
            splitFromMenu(0, 0)
        for (let round = 0; round < 2; ++round) {
            const label = data.tag + ", round " + round
            compare(EditorState.tracks[0].clips.length, data.clipsAfter, label)
            const kept = EditorState.transitionBetweenClips(0, data.leftOfCut)
            compare(kept.id, id, label + ": the transition at the cut")
            fuzzyCompare(kept.duration, 0.8, 1e-6, label)
            fuzzyCompare(kept.start, clipSeconds - 0.4, 1e-6, label)
            compare(kept.kind, "iris", label)
            fuzzyCompare(kept.params.find(p => p.key === "softness").value, 0.3, 1e-6, label)
            verify(region(0, data.leftOfCut).hasTransition && region(0, data.leftOfCut).visible, label)
            if (data.keepsSelection && round === 0) {
                compare(EditorState.selectedTransitionData.id, id, label + ": still selected")
                verify(region(0, data.leftOfCut).transitionSelected, label)
            }
            EditorState.undo()
            compare(EditorState.tracks[0].clips.length, 2, label)
            compare(EditorState.transitionBetweenClips(0, 0).id, id, label + ", undone")
            EditorState.redo()
        }
    }

    // Presses at `dx` px from the time `seconds` on the first row, at the row's vertical `fy`, goes
    // `by` px away in four steps (each longer than the snap reach) and comes back to `back` px from the
    // time in four more, then releases.
    function dragOutAndBack(seconds, dx, fy, by, back) {
        const p = timePoint(0, seconds, fy)
        mouseMove(window.contentItem, p.x + dx, p.y)
        mousePress(window.contentItem, p.x + dx, p.y)
        for (let step = 1; step <= 4; ++step)
            mouseMove(window.contentItem, p.x + dx + by * step / 4, p.y)
        for (let step = 1; step <= 4; ++step)
            mouseMove(window.contentItem, p.x + dx + by + (back - dx - by) * step / 4, p.y)
        mouseRelease(window.contentItem, p.x + back, p.y)
        waitForRendering(window.contentItem)
    }

    function test_2_aTrimThatPartsTheClipsAndMeetsAgainKeepsTheTransition_data() {
        return [
            { tag: "first clip's end, touching", overlap: 0, end: "first", dx: -7, by: -60 },
            { tag: "second clip's start, touching", overlap: 0, end: "second", dx: 7, by: 60 },
            { tag: "second clip's start, overlapping", overlap: 0.6, end: "second", dx: 7, by: 60 },
        ]
    }

    // One trim gesture that parts the two clips of a transition and brings the trimmed end back where it
    // was: the transition is the one it was, kind and id, and not a new crossfade or none.
    function test_2_aTrimThatPartsTheClipsAndMeetsAgainKeepsTheTransition(data) {
        twoTouchingClips()
        if (data.overlap > 0)
            EditorState.moveClip(0, 1, clipSeconds - data.overlap)
        else
            EditorState.addTransition(0, 0, "iris", 0.5)
        const before = EditorState.transitionBetweenClips(0, 0)
        verify(before.id, "a transition")
        EditorState.setTransitionKind(0, before.id, "iris")
        const secondStart = clipAt(0, 1).start
        EditorState.clearSelection()
        if (data.end === "first")
            dragOutAndBack(clipSeconds, data.dx, 0.6, data.by, 0)
        else
            dragOutAndBack(secondStart, data.dx, 0.6, data.by, 0)
        // Back within a pixel of where it was (on it where a snap holds it).
        fuzzyCompare(clipAt(0, 0).duration, clipSeconds, 0.021, data.tag)
        fuzzyCompare(clipAt(0, 1).start, secondStart, 0.021, data.tag)
        const after = EditorState.transitionBetweenClips(0, 0)
        compare(after.id, before.id, data.tag)
        compare(after.kind, "iris", data.tag)
        fuzzyCompare(after.duration, before.duration, 0.021, data.tag)
    }

    function test_3_aSlowTrimFollowsThePointer_data() {
        return [
            { tag: "start, zoom 1", zoom: 1, end: "start", inward: 1 },
            { tag: "end, zoom 1", zoom: 1, end: "end", inward: -1 },
            { tag: "start, zoom 6", zoom: 6, end: "start", inward: 1 },
            { tag: "end, zoom 6", zoom: 6, end: "end", inward: -1 },
        ]
    }

    // A trim end dragged a pixel at a time, as a slow hand does, stays under the pointer at every step,
    // at any zoom: the edge it moves is no target it snaps back to.
    function test_3_aSlowTrimFollowsThePointer(data) {
        twoTouchingClips()
        EditorState.moveClip(0, 1, 3)
        EditorState.selectClip(0, 1)
        timeline().zoom = data.zoom
        const pps = timeline().pxPerSecond
        const clip = clipAt(0, 1)
        const edgeSeconds = data.end === "start" ? clip.start : clip.start + clip.duration
        const flick = part(timeline(), "flick")
        flick.contentX = Math.max(0, edgeSeconds * pps - 300)
        tryVerify(() => !flick.moving && row(0).clipItemOf(1) !== null && row(0).clipItemOf(1).visible)
        waitForRendering(window.contentItem)
        const edge = timePoint(0, edgeSeconds, 0.6)
        const x0 = edge.x + data.inward * 5
        mouseMove(window.contentItem, x0, edge.y)
        mousePress(window.contentItem, x0, edge.y)
        for (let step = 1; step <= 30; ++step) {
            const x = x0 + data.inward * step
            mouseMove(window.contentItem, x, edge.y)
            const now = clipAt(0, 1)
            const seconds = data.end === "start" ? now.start : now.start + now.duration
            const at = timePoint(0, seconds, 0.6).x
            verify(Math.abs(at - x) <= 1.5, data.tag + ", step " + step + ": the edge is at " + at + ", the pointer at " + x)
        }
        mouseRelease(window.contentItem, x0 + data.inward * 30, edge.y)
        timeline().zoom = 1
    }

    function test_4_aSmallMoveLandsWhereItWasDropped_data() {
        return [
            { tag: "zoom 1, 6 px", zoom: 1, by: 6 },
            { tag: "zoom 6, 30 px", zoom: 6, by: 30 },
            { tag: "zoom 6, -30 px", zoom: 6, by: -30 },
        ]
    }

    // A clip carried a little way, less than the snap reach from where it started and with no other
    // target near: the landing outline follows it and it lands there, not back on its own place.
    function test_4_aSmallMoveLandsWhereItWasDropped(data) {
        twoTouchingClips()
        EditorState.moveClip(0, 1, 3)
        EditorState.clearSelection()
        timeline().zoom = data.zoom
        const pps = timeline().pxPerSecond
        const flick = part(timeline(), "flick")
        flick.contentX = Math.max(0, 4 * pps - 400)
        tryVerify(() => !flick.moving && row(0).clipItemOf(1) !== null && row(0).clipItemOf(1).visible)
        waitForRendering(window.contentItem)
        const p = timePoint(0, 4, 0.6)
        const state = timeline().dragState
        // Past the 8 px threshold, then the way in pixel steps.
        const threshold = data.by > 0 ? 9 : -9
        mouseMove(window.contentItem, p.x, p.y)
        mousePress(window.contentItem, p.x, p.y)
        mouseMove(window.contentItem, p.x + threshold, p.y)
        const steps = Math.abs(data.by)
        for (let step = 1; step <= steps; ++step)
            mouseMove(window.contentItem, p.x + threshold + Math.sign(data.by) * step, p.y)
        fuzzyCompare(state.dropStartSeconds, 3 + data.by / pps, 1.5 / pps, data.tag + ": the outline")
        mouseRelease(window.contentItem, p.x + threshold + data.by, p.y)
        waitForRendering(window.contentItem)
        fuzzyCompare(clipAt(0, 1).start, 3 + data.by / pps, 1.5 / pps, data.tag)
        timeline().zoom = 1
    }

    function test_5_anEndUnderTheOtherClipOfAnOverlapTrims_data() {
        return [
            // The first clip's end lies under the second, drawn over it.
            { tag: "end of the clip beneath", beneathStart: 0, topStart: 1.4, end: "end", by: -25 },
            // The clip listed first lies to the right: its start lies under the one listed after it.
            { tag: "start of the clip beneath", beneathStart: 1.4, topStart: 0, end: "start", by: 25 },
        ]
    }

    // Two clips overlapping by 0.6 s with their crossfade: a press on the end strip of the clip drawn
    // beneath trims that clip, as it does at a cut, and the clip on top stays; a press just past that
    // end, on the clip on top alone, still moves the clip on top.
    function test_5_anEndUnderTheOtherClipOfAnOverlapTrims(data) {
        twoTouchingClips()
        EditorState.snapEnabled = false
        EditorState.moveClip(0, 0, data.beneathStart)
        EditorState.moveClip(0, 1, data.topStart)
        verify(EditorState.transitionBetweenClips(0, data.beneathStart < data.topStart ? 0 : 1).id, "a crossfade")
        EditorState.clearSelection()
        waitForRendering(window.contentItem)
        const beneath = clipAt(0, 0)
        const top = clipAt(0, 1)
        const edge = data.end === "end" ? beneath.start + beneath.duration : beneath.start
        const inside = data.end === "end" ? -7 : 7
        const p = timePoint(0, edge, 0.6)
        dragPointer(p.x + inside, p.y, data.by)
        const trimmed = clipAt(0, 0)
        const trimmedEdge = data.end === "end" ? trimmed.start + trimmed.duration : trimmed.start
        fuzzyCompare(trimmedEdge, edge + (inside + data.by) / timeline().pxPerSecond, 0.03, data.tag)
        fuzzyCompare(clipAt(0, 1).start, top.start, 1e-6, data.tag + ": the clip on top stays")
        verify(EditorState.selectionContains(0, 0), data.tag + ": the trimmed clip is selected")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("cutedits-overlap-" + data.end + "-trimmed.png"))
        EditorState.undo()

        // Just past the end, over the clip on top alone: it moves.
        dragPointer(p.x - inside, p.y, data.by)
        fuzzyCompare(clipAt(0, 0).start, beneath.start, 1e-6, data.tag)
        fuzzyCompare(clipAt(0, 0).duration, beneath.duration, 1e-6, data.tag)
        verify(Math.abs(clipAt(0, 1).start - top.start) > 0.2, data.tag + ": the clip on top moved")
        EditorState.snapEnabled = true
    }

    // A left-button drag from a window point, `by` px along in ten steps.
    function dragPointer(x, y, by) {
        mouseMove(window.contentItem, x, y)
        mousePress(window.contentItem, x, y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(window.contentItem, x + by * step / 10, y)
        mouseRelease(window.contentItem, x + by, y)
        waitForRendering(window.contentItem)
    }
    function test_6_escapeStopsAClipDrag_data() {
        return [
            { tag: "move of two selected clips", gesture: "move" },
            { tag: "trim of the first clip's end", gesture: "trim" },
            { tag: "fade-out dot", gesture: "fade" },
        ]
    }

    // Escape in the middle of a drag stops it: the clips are where they were, the selection stays, the
    // outline and the followers are gone, and the pointer's further way and release change nothing. The
    // next Escape clears the selection as usual.
    function test_6_escapeStopsAClipDrag(data) {
        twoTouchingClips()
        EditorState.moveClip(0, 1, 3)
        EditorState.selectClip(0, 0)
        if (data.gesture === "move")
            EditorState.addToSelection(0, 1)
        waitForRendering(window.contentItem)
        const before = [clipAt(0, 0), clipAt(0, 1)]
        const selected = EditorState.selection.length
        let from
        if (data.gesture === "move") {
            from = timePoint(0, 4, 0.6)
        } else if (data.gesture === "trim") {
            from = timePoint(0, clipSeconds, 0.6)
            from.x -= 7
        } else {
            const dot = clipItem(0, 0).fadeOutDot
            verify(dot, "the fade-out dot")
            from = dot.mapToItem(window.contentItem, dot.width / 2, dot.height / 2)
        }
        const state = timeline().dragState
        // Shift keeps the selection: both clips move.
        const modifiers = data.gesture === "move" ? Qt.ShiftModifier : Qt.NoModifier
        mouseMove(window.contentItem, from.x, from.y)
        mousePress(window.contentItem, from.x, from.y, Qt.LeftButton, modifiers)
        for (let step = 1; step <= 6; ++step)
            mouseMove(window.contentItem, from.x - 6 * step, from.y, -1, Qt.LeftButton, modifiers)
        if (data.gesture === "move")
            verify(state.moveFollowActive && state.dropTrackIndex === 0 && clipItem(0, 0).followOffsetX < -20,
                   "the move shows its outline and the other clip follows")
        else if (data.gesture === "trim")
            verify(clipAt(0, 0).duration < before[0].duration - 0.3, "the trim goes on")
        else
            verify(clipAt(0, 0).fadeOut > 0.3, "the fade goes on")
        keyClick(Qt.Key_Escape)
        for (let step = 7; step <= 12; ++step)
            mouseMove(window.contentItem, from.x - 6 * step, from.y, -1, Qt.LeftButton, modifiers)
        mouseRelease(window.contentItem, from.x - 72, from.y, Qt.LeftButton, modifiers)
        waitForRendering(window.contentItem)
        for (const i of [0, 1]) {
            const clip = clipAt(0, i)
            fuzzyCompare(clip.start, before[i].start, 1e-9, data.tag + ": clip " + i)
            fuzzyCompare(clip.duration, before[i].duration, 1e-9, data.tag + ": clip " + i)
            fuzzyCompare(clip.fadeOut || 0, before[i].fadeOut || 0, 1e-9, data.tag + ": clip " + i)
        }
        compare(EditorState.selection.length, selected, data.tag + ": the selection stays")
        verify(!state.moveFollowActive && state.dropTrackIndex === -1, data.tag + ": no outline left")
        for (const i of [0, 1]) {
            const item = clipItem(0, i)
            fuzzyCompare(item.x, item._bodyX, 0.5, data.tag + ": item " + i + " is back on its clip")
            compare(item.followOffsetX, 0, data.tag)
        }
        keyClick(Qt.Key_Escape)
        compare(EditorState.selection.length, 0, data.tag + ": the second Escape clears the selection")
    }

    // A clip cut in two and joined again with the toolbar's merge: the transition at its end is the one
    // it had; undo gives the two parts back with the transition on the second.
    function test_7_aMergeKeepsTheTransitionAtTheEnd() {
        twoTouchingClips()
        EditorState.addTransition(0, 0, "iris", 0.5)
        const id = EditorState.transitionBetweenClips(0, 0).id
        EditorState.splitClipAt(0, 0, 1)
        compare(EditorState.transitionBetweenClips(0, 1).id, id)
        const first = clipItem(0, 0)
        mouseClick(first, first.width / 2, first.height * 0.6)
        const second = clipItem(0, 1)
        mouseClick(second, second.width / 2, second.height * 0.6, Qt.LeftButton, Qt.ShiftModifier)
        compare(EditorState.selection.length, 2)
        const merge = part(timeline(), "mergeButton")
        verify(merge.visible && merge.enabled, "the merge button")
        mouseClick(merge)
        compare(EditorState.tracks[0].clips.length, 2)
        fuzzyCompare(clipAt(0, 0).duration, clipSeconds, 1e-6)
        const kept = EditorState.transitionBetweenClips(0, 0)
        compare(kept.id, id, "the transition after the merge")
        compare(kept.kind, "iris")
        EditorState.undo()
        compare(EditorState.tracks[0].clips.length, 3)
        compare(EditorState.transitionBetweenClips(0, 1).id, id, "undone")
    }

    function test_8_aClipCutInTwoFadesOnlyAtItsOuterEnds_data() {
        return [
            { tag: "split tool", how: "tool" },
            { tag: "split at the playhead from the menu", how: "menu" },
        ]
    }

    // A clip with a sound of its own separated, faded in and out over 0.5 s, cut 1 s in: the fade-in
    // stays at the first part's start and the fade-out at the second part's end, on the picture and
    // on its sound, so the sound plays on through the cut as loud as around it; undo and redo step
    // between the two states.
    // One clip of the tone with its sound separated onto a track of its own.
    function clipWithItsSound() {
        freshProject(toneUrl)
        EditorState.addClipFromAsset(0)
        EditorState.selectClip(0, 0)
        // The first call may only ask the library whether the file has sound.
        tryVerify(() => {
            EditorState.separateAudioFromSelection()
            return EditorState.tracks.length === 2
        }, 20000, "a sound track")
    }

    function test_8_aClipCutInTwoFadesOnlyAtItsOuterEnds(data) {
        clipWithItsSound()
        EditorState.beginPreviewDrag("Adjust fade")
        EditorState.previewSetClipFade(0, 0, 0.5, 0.5)
        EditorState.commitPreviewDrag()
        fuzzyCompare(clipAt(1, 0).fadeOut, 0.5, 1e-6, "the sound fades with its picture")
        timeline().zoom = 1
        waitForRendering(window.contentItem)
        const steady = RealMode.mixLevel(0.6, 0.2)
        verify(steady > 0.05, "the tone plays: " + steady)
        EditorState.playheadSeconds = 1
        if (data.how === "tool")
            cutWithTool("cutToolButton", 1)
        else
            splitFromMenu(0, 0)
        for (let round = 0; round < 2; ++round) {
            const label = data.tag + ", round " + round
            for (const t of [0, 1]) {
                compare(EditorState.tracks[t].clips.length, 2, label)
                fuzzyCompare(clipAt(t, 0).duration, 1, 1e-6, label)
                fuzzyCompare(clipAt(t, 0).fadeIn, 0.5, 1e-6, label + ", track " + t + ": the fade-in")
                fuzzyCompare(clipAt(t, 0).fadeOut, 0, 1e-6, label + ", track " + t + ": no fade-out at the cut")
                fuzzyCompare(clipAt(t, 1).fadeIn, 0, 1e-6, label + ", track " + t + ": no fade-in at the cut")
                fuzzyCompare(clipAt(t, 1).fadeOut, 0.5, 1e-6, label + ", track " + t + ": the fade-out")
            }
            const atCut = RealMode.mixLevel(0.9, 0.2)
            verify(Math.abs(atCut - steady) < steady * 0.1, label + ": the level at the cut " + atCut
                   + ", around it " + steady)
            EditorState.undo()
            compare(EditorState.tracks[0].clips.length, 1, label + ", undone")
            fuzzyCompare(clipAt(0, 0).fadeOut, 0.5, 1e-6, label + ", undone")
            EditorState.redo()
        }
    }

    function test_9_aClipCutInTwoAnimatesAsBefore_data() {
        return test_8_aClipCutInTwoFadesOnlyAtItsOuterEnds_data()
    }

    // A clip whose opacity and whose sound's volume change between keys at 0.5 s and 1.5 s, cut 1 s in:
    // both parts keep the keys at those timeline times, so each part animates as the clip did and
    // nothing jumps at the cut; undo and redo step between the two states.
    function test_9_aClipCutInTwoAnimatesAsBefore(data) {
        clipWithItsSound()
        const animated = [{ track: 0, prop: "opacity", values: [0.2, 0.8] },
                          { track: 1, prop: "volume", values: [0.3, 1.2] }]
        for (const a of animated) {
            EditorState.setClipKeyframe(a.track, 0, a.prop, 0.5, a.values[0])
            EditorState.setClipKeyframe(a.track, 0, a.prop, 1.5, a.values[1])
        }
        timeline().zoom = 1
        waitForRendering(window.contentItem)
        EditorState.playheadSeconds = 1
        if (data.how === "tool")
            cutWithTool("cutToolButton", 1)
        else
            splitFromMenu(0, 0)
        for (let round = 0; round < 2; ++round) {
            for (const a of animated) {
                compare(EditorState.tracks[a.track].clips.length, 2, data.tag)
                for (const part of [0, 1]) {
                    const label = data.tag + ", round " + round + ", " + a.prop + " of part " + part
                    const keys = EditorState.clipKeyframes(a.track, part, a.prop)
                    compare(keys.length, 2, label)
                    for (const i of [0, 1]) {
                        fuzzyCompare(keys[i].seconds, 0.5 + i, 1e-6, label + ": key " + i)
                        fuzzyCompare(keys[i].value, a.values[i], 1e-6, label + ": key " + i)
                    }
                }
            }
            EditorState.undo()
            compare(EditorState.tracks[0].clips.length, 1, data.tag + ", undone")
            EditorState.redo()
        }
    }
    function test_10_aTrimToolTrimsTheClipsSoundWithIt_data() {
        return [
            { tag: "trim-start tool", button: "trimStartToolButton", start: 1, inPoint: 1 },
            { tag: "trim-end tool", button: "trimEndToolButton", start: 0, inPoint: 0 },
        ]
    }

    // A clip with its sound separated, cut 1 s in with a trim tool: the sound loses the same part as
    // the picture, so the two stay one clip in time, and a move of the sound by the mouse afterwards
    // carries the trimmed picture with it instead of giving it back its cut part; undo and redo step
    // between the two states.
    function test_10_aTrimToolTrimsTheClipsSoundWithIt(data) {
        clipWithItsSound()
        EditorState.clearSelection()
        timeline().zoom = 1
        waitForRendering(window.contentItem)
        cutWithTool(data.button, 1)
        for (let round = 0; round < 2; ++round) {
            for (const t of [0, 1]) {
                const label = data.tag + ", round " + round + ", track " + t
                compare(EditorState.tracks[t].clips.length, 1, label)
                fuzzyCompare(clipAt(t, 0).start, data.start, 1e-6, label)
                fuzzyCompare(clipAt(t, 0).duration, 1, 1e-6, label)
                fuzzyCompare(clipAt(t, 0).inPoint, data.inPoint, 1e-6, label)
            }
            EditorState.undo()
            fuzzyCompare(clipAt(1, 0).duration, clipAt(0, 0).duration, 1e-6, data.tag + ", undone")
            fuzzyCompare(clipAt(0, 0).duration, 2, 0.05, data.tag + ", undone")
            EditorState.redo()
        }
        // The sound carried about 1 s later (50 px at zoom 1), snapping off.
        EditorState.snapEnabled = false
        const sound = clipItem(1, 0)
        const from = sound.mapToItem(window.contentItem, sound.width / 2, sound.height / 2)
        dragPointer(from.x, from.y, 50)
        EditorState.snapEnabled = true
        verify(clipAt(1, 0).start > data.start + 0.5, data.tag + ": the sound moved to " + clipAt(1, 0).start)
        for (const t of [0, 1]) {
            const label = data.tag + ", moved, track " + t
            fuzzyCompare(clipAt(t, 0).start, clipAt(1, 0).start, 1e-6, label)
            fuzzyCompare(clipAt(t, 0).duration, 1, 1e-6, label)
            fuzzyCompare(clipAt(t, 0).inPoint, data.inPoint, 1e-6, label)
        }
    }

    function test_11_aCopyLaidOnACutKeepsItsCrossfadesShort_data() {
        return [
            { tag: "copy and paste by the keys on the cut", copy: "keys", paste: 1, start: 2, fades: [] },
            { tag: "copied from the menu, pasted twice on the cut", copy: "menu", paste: 1, twice: true, start: 2,
              fades: [] },
            { tag: "pasted a quarter of a clip before the cut", copy: "keys", paste: 0.75, start: 0.75,
              fades: [0.25, 0.75] },
            { tag: "duplicate by the keys", duplicate: "keys", start: 2, fades: [] },
            { tag: "duplicate from the menu, twice", duplicate: "menu", twice: true, start: 2, fades: [] },
        ]
    }

    // A copy of the first of two touching clips laid at or near their cut: it lies over the second clip
    // only as far as a crossfade between them may last (the shorter length less 50 ms), else it goes
    // past it. `start` and `paste` count in clip lengths.
    function test_11_aCopyLaidOnACutKeepsItsCrossfadesShort(data) {
        twoTouchingClips()
        const first = clipItem(0, 0)
        mouseClick(first, first.width / 2, first.height * 0.6)
        compare(EditorState.selectedClip, 0)
        if (data.duplicate === "keys") {
            keyClick(Qt.Key_D, Qt.ControlModifier)
        } else if (data.duplicate === "menu") {
            chooseFromMenu(0, 0, "menuDuplicate")
        } else {
            if (data.copy === "keys")
                keyClick(Qt.Key_C, Qt.ControlModifier)
            else
                chooseFromMenu(0, 0, "menuCopy")
            EditorState.playheadSeconds = clipSeconds * data.paste
            keyClick(Qt.Key_V, Qt.ControlModifier)
        }
        waitForRendering(window.contentItem)
        const clips = EditorState.tracks[0].clips
        compare(clips.length, 3, data.tag)
        fuzzyCompare(clips[2].start, clipSeconds * data.start, 1e-6, data.tag + ": where the copy lies")
        compare(EditorState.selectedClip, 2, data.tag + ": the copy is selected")
        const fades = EditorState.tracks[0].transitions.map(t => t.duration).sort((a, b) => a - b)
        compare(fades.length, data.fades.length, data.tag + ": crossfades " + JSON.stringify(fades))
        for (let i = 0; i < fades.length; ++i)
            fuzzyCompare(fades[i], clipSeconds * data.fades[i], 1e-6, data.tag)
        if (data.twice) {
            // The second one goes past the first copy as well.
            if (data.duplicate === "menu")
                chooseFromMenu(0, 2, "menuDuplicate")
            else
                keyClick(Qt.Key_V, Qt.ControlModifier)
            waitForRendering(window.contentItem)
            compare(EditorState.tracks[0].clips.length, 4, data.tag + ", twice")
            fuzzyCompare(clipAt(0, 3).start, clipSeconds * 3, 1e-6, data.tag + ", twice")
            compare(EditorState.tracks[0].transitions.length, 0, data.tag + ", twice")
        }
        for (const transition of EditorState.tracks[0].transitions)
            verify(transition.duration <= clipSeconds - 0.05 + 1e-6, data.tag + ": " + transition.duration)
        EditorState.undo()
        if (data.twice)
            EditorState.undo()
        compare(EditorState.tracks[0].clips.length, 2, data.tag + ", undone")
    }
}
