import QtQuick
import Ornik

// Body of the properties panel's "transition" tab. Stand-in: no controls yet, but it keeps the values
// its duration field and kind box will hold (`durationValue`, `kindValue`) and the two calls the
// panel makes on a tab change. The active transition is the selected one, else the one after the
// selected clip.
InspectorBody {
    id: inspector

    property int transitionRevision: 0
    readonly property int transitionTrack: {
        inspector.transitionRevision
        return _isEmpty(EditorState.selectedTransitionData) ? EditorState.selectedTrack
                                                             : EditorState.selectedTransitionTrack
    }
    readonly property var activeTransition: {
        inspector.transitionRevision
        inspector.clipDataRevision
        const selected = EditorState.selectedTransitionData
        if (!_isEmpty(selected))
            return selected
        if (EditorState.selectedTrack < 0 || EditorState.selectedClip < 0)
            return ({})
        return EditorState.transitionBetweenClips(EditorState.selectedTrack, EditorState.selectedClip)
    }
    readonly property bool hasActiveTransition: !_isEmpty(activeTransition)
    // Seconds; what the duration field holds.
    property real durationValue: 0.5
    // What the kind box holds.
    property string kindValue: "crossfade"

    function _isEmpty(map) {
        return !map || Object.keys(map).length === 0
    }

    function _duration(transition) {
        return transition.duration !== undefined ? Number(transition.duration) : 0.5
    }

    function _kind(transition) {
        return transition.kind ? String(transition.kind) : "crossfade"
    }

    // Writes the held duration and kind where they differ from the active transition's own.
    function commitEdits() {
        const transition = activeTransition
        if (!hasActiveTransition || !transition.id)
            return
        if (Math.abs(durationValue - _duration(transition)) > 0.0001)
            EditorState.setTransitionDuration(transitionTrack, String(transition.id), durationValue)
        if (kindValue !== _kind(transition))
            EditorState.setTransitionKind(transitionTrack, String(transition.id), kindValue)
    }

    // Loads the active transition's duration and kind into the held values.
    function refreshFields() {
        if (!hasActiveTransition)
            return
        durationValue = _duration(activeTransition)
        kindValue = _kind(activeTransition)
    }

    Connections {
        target: EditorState

        function onSelectedTransitionDataChanged() { inspector.transitionRevision += 1 }
    }
}
