import QtQuick
import Ornik

// What the subtitle cue lane shares with its cue blocks: the time axis (a clip-relative time t at
// (clipStart + t) × pxPerSecond in content pixels), the snapshot of the cues the blocks are drawn from,
// which stays still during a drag, and the drag rules: rooms between neighbours, snapping and the live
// preview edit. All times are seconds; cue times are relative to the clip's start.
QtObject {
    id: state

    property real pxPerSecond: 50
    property real clipStart: 0
    property real clipDuration: 0
    property real laneHeight: 0
    // The clip's cues as the controller has them.
    property var cues: []

    readonly property real minCueDur: 0.1

    property bool anyDragging: false
    // The snapshot the blocks, the rooms and the snap targets come from; kept still during a drag.
    property var displayCues: []

    function refreshDisplay() {
        displayCues = cues.map(cue => ({ start: cue.start || 0, end: cue.end || 0, text: cue.text || "" }))
    }

    onCuesChanged: {
        if (!anyDragging)
            refreshDisplay()
    }

    function xForSeconds(localSeconds) {
        return (clipStart + localSeconds) * pxPerSecond
    }

    function beginDrag() {
        anyDragging = true
    }

    function endDrag() {
        anyDragging = false
        refreshDisplay()
    }

    function baseCues() {
        return displayCues
    }

    function loBound(index) {
        const list = baseCues()
        return index > 0 ? list[index - 1].end : 0
    }

    function hiBound(index) {
        const list = baseCues()
        if (index + 1 < list.length)
            return list[index + 1].start
        return clipDuration > 0 ? clipDuration : list[index].end + 3600
    }

    function clampVal(v, lo, hi) {
        if (hi < lo)
            return lo
        return Math.max(lo, Math.min(hi, v))
    }

    function snapThreshold() {
        return 6 / Math.max(0.000001, pxPerSecond)
    }

    function snapTargets(excludeIndex) {
        const targets = []
        const ph = EditorState.playheadSeconds - clipStart
        if (ph >= 0 && (clipDuration <= 0 || ph <= clipDuration))
            targets.push(ph)
        targets.push(0)
        if (clipDuration > 0)
            targets.push(clipDuration)
        const list = baseCues()
        for (let i = 0; i < list.length; ++i) {
            if (i === excludeIndex)
                continue
            targets.push(list[i].start, list[i].end)
        }
        return targets
    }

    // The value and whether a target strictly closer than the threshold attracted it.
    function _snapFound(v, targets) {
        let best = v
        let bestD = snapThreshold()
        let found = false
        for (const target of targets) {
            const d = Math.abs(v - target)
            if (d < bestD) {
                best = target
                bestD = d
                found = true
            }
        }
        return { value: best, found: found }
    }

    function snap(v, targets) {
        return _snapFound(v, targets).value
    }

    function commitCue(index, newStart, newEnd) {
        const list = displayCues.map((cue, i) => ({
            start: i === index ? newStart : cue.start,
            end: i === index ? newEnd : cue.end,
            text: cue.text
        }))
        EditorState.previewSetSubtitleCues(EditorState.selectedTrack, EditorState.selectedClip, list)
    }

    // The new start of a body drag by tx px: the edge with the shorter way to a target wins, the start on a tie.
    function moveStart(index, editStart, editEnd, tx) {
        const d = editEnd - editStart
        const raw = editStart + tx / pxPerSecond
        const targets = snapTargets(index)
        const s = _snapFound(raw, targets)
        const e = _snapFound(raw + d, targets)
        const snE = e.value - d
        let start = raw
        if (s.found && (!e.found || Math.abs(s.value - raw) <= Math.abs(snE - raw)))
            start = s.value
        else if (e.found)
            start = snE
        return clampVal(start, loBound(index), hiBound(index) - d)
    }

    function resizeStart(index, editStart, editEnd, tx) {
        const ns = snap(editStart + tx / pxPerSecond, snapTargets(index))
        return clampVal(ns, loBound(index), editEnd - minCueDur)
    }

    function resizeEnd(index, editStart, editEnd, tx) {
        const ne = snap(editEnd + tx / pxPerSecond, snapTargets(index))
        return clampVal(ne, editStart + minCueDur, hiBound(index))
    }
}
