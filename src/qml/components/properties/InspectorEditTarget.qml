import QtQml
import Ornik

// The clip an inspector's edits go to: its track index, clip index and the clip's id. It takes the
// selected clip on `follow()` unless `holding` (the host binds it to "one of my fields has active
// focus"), so what is typed in a field lands in the clip it was typed for. `isCurrent()` tells whether
// the indices still name that clip; a host drops its call when they do not. Leaving `holding` follows
// the selection at once and reports `retargeted()` when the clip changed.
QtObject {
    id: target

    property bool holding: false

    // Written by follow() only.
    property int trackIndex: -1
    property int clipIndex: -1
    property string clipId: ""

    signal retargeted()

    // Id of the clip at the selected indices; empty without one.
    function _selectedId() {
        const track = EditorState.selectedTrack
        const clip = EditorState.selectedClip
        const map = track >= 0 && clip >= 0 ? EditorState.clipAt(track, clip) : null
        return map && map.id !== undefined && map.id !== null ? String(map.id) : ""
    }

    // Takes the selected clip while not holding; true when the target changed.
    function follow() {
        if (holding)
            return false
        const id = _selectedId()
        const newTrack = id !== "" ? EditorState.selectedTrack : -1
        const newClip = id !== "" ? EditorState.selectedClip : -1
        if (newTrack === trackIndex && newClip === clipIndex && id === clipId)
            return false
        trackIndex = newTrack
        clipIndex = newClip
        clipId = id
        return true
    }

    function isCurrent() {
        if (clipId === "" || trackIndex < 0 || clipIndex < 0)
            return false
        const map = EditorState.clipAt(trackIndex, clipIndex)
        return !!map && String(map.id) === clipId
    }

    // Whether the selected clip is another clip than the target.
    function selectionMovedAway() {
        return _selectedId() !== clipId
    }

    onHoldingChanged: {
        if (!holding && follow())
            retargeted()
    }
}
