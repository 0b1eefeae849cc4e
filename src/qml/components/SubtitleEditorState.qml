import QtQuick
import Ornik

// What the subtitle editor's pieces share: the edited clip's cues (its data map `clip`, null while
// nothing is selected), the cue on screen at the playhead and the cue being edited (the controller's
// selectedSubtitleCue), cue times as text, and the cue edits. Every edit sends a whole new cue list to
// the controller, one undo step each. Times are seconds from the clip's start.
QtObject {
    id: state

    property var clip: null
    property int trackIndex: EditorState.selectedTrack
    property int clipIndex: EditorState.selectedClip
    readonly property real defaultCueDuration: 3.0
    readonly property int selectedCueIndex: EditorState.selectedSubtitleCue
    readonly property real localPlayhead: {
        EditorState.playheadSeconds
        state.clip
        return state.clip ? EditorState.subtitleLocalPlayheadSeconds(trackIndex, clipIndex) : -1
    }
    readonly property real clipDuration: (clip && clip.duration) ? clip.duration : 0
    readonly property real clipStart: (clip && clip.start) ? clip.start : 0
    readonly property var cues: (clip && clip.subtitleCues) ? clip.subtitleCues : []
    readonly property int activeCueIndex: {
        const t = localPlayhead
        if (t < 0)
            return -1
        for (let i = 0; i < cues.length; ++i) {
            if (cues[i].start <= t && t < cues[i].end)
                return i
        }
        return -1
    }
    readonly property var selectedCue: selectedCueIndex >= 0 && selectedCueIndex < cues.length ? cues[selectedCueIndex] : null

    function _pad(value, digits) {
        let text = String(value)
        while (text.length < digits)
            text = "0" + text
        return text
    }

    // MM:SS.mmm; minutes are not folded into hours and milliseconds are cut off.
    // The time is first taken to whole microseconds, the unit cues are stored in: a double holds 2.3 s
    // as 2.2999…, whose cut-off milliseconds would read 02.299.
    function formatCueTime(seconds) {
        const us = Math.round(Math.max(0, Number(seconds) || 0) * 1e6)
        const totalMs = Math.floor(us / 1000)
        const m = Math.floor(totalMs / 60000)
        const whole = Math.floor(totalMs / 1000) % 60
        const frac = totalMs % 1000
        return _pad(m, 2) + ":" + _pad(whole, 2) + "." + _pad(frac, 3)
    }

    // A cue time as the timeline reads it, and a timeline time as the cue list stores it.
    function timelineTime(seconds) {
        return clipStart + (Number(seconds) || 0)
    }
    function localTime(seconds) {
        return seconds - clipStart
    }

    // "M:S", "H:M:S" (an SRT time such as 00:00:03,200, its comma read as the decimal point) or plain
    // seconds; NaN when unreadable or not finite ("Infinity", 1e400).
    function parseCueTime(str) {
        const t = String(str).trim().replace(",", ".")
        let value = NaN
        if (t.indexOf(":") >= 0) {
            const pieces = t.split(":").map(piece => parseFloat(piece))
            const used = pieces.slice(0, 3)
            if (used.some(piece => isNaN(piece)))
                return NaN
            value = used.reduce((total, piece) => total * 60 + piece, 0)
        } else {
            value = parseFloat(t)
        }
        return isFinite(value) ? value : NaN
    }

    function replaceCues(newCues) {
        EditorState.setSubtitleCues(trackIndex, clipIndex, newCues)
    }

    function cloneCues() {
        return cues.map(cue => ({ start: cue.start, end: cue.end, text: cue.text }))
    }

    function updateCue(index, patch) {
        const next = cloneCues()
        if (index >= 0 && index < next.length) {
            for (const key in patch)
                next[index][key] = patch[key]
        }
        replaceCues(next)
    }

    function removeCue(index) {
        replaceCues(cues.filter((cue, i) => i !== index))
    }

    // An empty cue after cue `index`: in the gap after it, else in its second half.
    function insertCueAfter(index) {
        if (index < 0 || index >= cues.length)
            return
        const list = cloneCues()
        const cur = list[index]
        const next = index + 1 < list.length ? list[index + 1] : null
        let newStart = cur.end
        let newEnd = next ? Math.min(next.start, cur.end + defaultCueDuration) : cur.end + defaultCueDuration
        if (!next && clipDuration > 0)
            newEnd = Math.min(newEnd, clipDuration)
        if (newEnd - newStart < 0.2) {
            const mid = (cur.start + cur.end) / 2
            newStart = mid
            newEnd = cur.end
            cur.end = mid
        }
        list.splice(index + 1, 0, { start: newStart, end: newEnd, text: "" })
        replaceCues(list)
        EditorState.selectedSubtitleCue = index + 1
    }

    function selectCue(index) {
        EditorState.selectedSubtitleCue = index
        EditorState.seekToSubtitleCue(trackIndex, clipIndex, index)
    }

    function setCueEdgeToPlayhead(index, edge) {
        const t = localPlayhead
        if (t < 0 || index < 0 || index >= cues.length)
            return
        const cue = cues[index]
        if (edge === "start" && t >= cue.end)
            return
        if (edge === "end" && t <= cue.start)
            return
        const patch = {}
        patch[edge] = t
        updateCue(index, patch)
    }

    // A new cue at the playhead, chained to its neighbours; an existing cue starting there is selected.
    function addCueAtPlayhead() {
        const t = localPlayhead
        if (t < 0)
            return
        const list = cloneCues()
        for (let i = 0; i < list.length; ++i) {
            if (Math.abs(list[i].start - t) < 0.05) {
                EditorState.selectedSubtitleCue = i
                return
            }
        }
        let prev = null
        let nextStart = null
        for (const cue of list) {
            if (cue.start < t && (!prev || cue.start > prev.start))
                prev = cue
            if (cue.start > t && (nextStart === null || cue.start < nextStart))
                nextStart = cue.start
        }
        if (prev && prev.end > t)
            prev.end = t
        let newEnd = nextStart !== null ? nextStart
                   : (clipDuration > 0 ? Math.min(t + defaultCueDuration, clipDuration) : t + defaultCueDuration)
        if (newEnd <= t)
            newEnd = t + 0.5
        list.push({ start: t, end: newEnd, text: "" })
        list.sort((a, b) => a.start - b.start)
        replaceCues(list)
        Qt.callLater(() => {
            const found = state.cues.findIndex(cue => Math.abs(cue.start - t) < 0.001)
            if (found >= 0)
                EditorState.selectedSubtitleCue = found
        })
    }
}
