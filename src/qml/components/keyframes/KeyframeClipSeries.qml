import QtQuick
import Ornik

// The selected clip's animated properties as the keyframe lane's series, each normalised to its own
// value range, with their labels. Built again on each announcement the series depend on, but only once
// for the announcements one change makes (an edit announces the tracks and then the clip's map). While
// `holding` (a key drag runs) the announcements are folded into one rebuild when it ends.
QtObject {
    id: source

    property bool holding: false

    readonly property bool hasClip: EditorState.selectedTrack >= 0 && EditorState.selectedClip >= 0
    // The selected clip's map as of the last rebuild.
    property var clipData: ({})
    readonly property bool hasClipMap: !!clipData && Object.keys(clipData).length > 0
    readonly property real clipStart: hasClipMap && clipData.start !== undefined ? Number(clipData.start) : 0
    readonly property real clipDuration: Math.max(0.1, hasClipMap && clipData.duration !== undefined
                                                       ? Number(clipData.duration) : 1)

    // Every series of the clip, hidden ones included, in the controller's order.
    property var allSeries: []

    function _seriesOfClip() {
        if (!hasClip || !hasClipMap)
            return []
        const track = EditorState.selectedTrack
        const clipIndex = EditorState.selectedClip
        const hidden = EditorState.keyframeGraphHiddenProperties || []
        const keys = EditorState.clipAnimatedProperties(track, clipIndex) || []
        const result = []
        for (const key of keys) {
            if (!supportsProperty(key))
                continue
            const points = EditorState.clipKeyframes(track, clipIndex, key) || []
            const base = EditorState.propertyBaseValue(track, clipIndex, key, 0)
            const range = valueRangeFor(key, points, base)
            result.push({
                prop: key,
                label: chipLabel(key),
                color: Theme.keyframeCurveColor(key),
                points: points,
                baseValue: base,
                enabled: EditorState.clipPropertyKeyframesEnabled(track, clipIndex, key),
                shown: hidden.indexOf(key) < 0,
                valueMin: range.min,
                valueMax: range.max
            })
        }
        return result
    }
    function _rebuild() {
        _builtAs = _liveState
        _builtThisTurn = true
        Qt.callLater(source._turnEnded)
        clipData = EditorState.selectedClipData
        allSeries = _seriesOfClip()
    }
    function _turnEnded() { _builtThisTurn = false }

    // What the series are built from besides the clip's map: the tracks' revision, the selected clip and
    // the hidden curves. Each change rebuilds them; the clip's map announced in the turn of a rebuild of
    // the same state (an edit announces the tracks and then the map) does not again.
    readonly property string _liveState: EditorState.tracksRevision + ":" + EditorState.selectedTrack + ":"
                                         + EditorState.selectedClip
    readonly property var _hidden: EditorState.keyframeGraphHiddenProperties
    property string _builtAs: ""
    property bool _builtThisTurn: false
    on_LiveStateChanged: _announce()
    on_HiddenChanged: _announce()

    property bool _staleWhileHolding: false
    onHoldingChanged: {
        if (!holding && _staleWhileHolding) {
            _staleWhileHolding = false
            _rebuild()
        }
    }
    function _announce() {
        if (holding)
            _staleWhileHolding = true
        else
            _rebuild()
    }
    Component.onCompleted: _rebuild()
    readonly property Connections _announcements: Connections {
        target: EditorState
        function onSelectedClipDataChanged() {
            if (!source._builtThisTurn || source._liveState !== source._builtAs)
                source._announce()
        }
    }

    readonly property var _namedLabels: ({
        x: ["X", qsTr("X position")],
        y: ["Y", qsTr("Y position")],
        width: ["W", qsTr("Width")],
        height: ["H", qsTr("Height")],
        rotation: ["°", qsTr("Rotation")],
        opacity: ["Op", qsTr("Opacity")],
        volume: ["Vol", qsTr("Volume")]
    })

    // [effect map, parameter map] of "fx.<effectIndex>.<paramKey>" on the selected clip, else null.
    function effectParam(id) {
        const key = String(id)
        if (!hasClipMap || !clipData.effects || !key.startsWith("fx."))
            return null
        const dot = key.indexOf(".", 3)
        if (dot < 0)
            return null
        const indexText = key.substring(3, dot)
        if (!/^[0-9]+$/.test(indexText))
            return null
        const index = parseInt(indexText, 10)
        if (index < 0 || index >= clipData.effects.length)
            return null
        const paramKey = key.substring(dot + 1)
        const effect = clipData.effects[index]
        const params = effect && effect.params ? effect.params : []
        for (const param of params) {
            if (param.key === paramKey)
                return [effect, param]
        }
        return null
    }
    function propertyLabel(id) {
        const named = _namedLabels[id]
        if (named)
            return named[1]
        const resolved = effectParam(id)
        if (resolved)
            return String(resolved[0].label || "") + " · " + String(resolved[1].label || "")
        return String(id)
    }
    function chipLabel(id) {
        const named = _namedLabels[id]
        if (named)
            return named[0]
        const resolved = effectParam(id)
        if (resolved)
            return String(resolved[1].label || "").substring(0, 3)
        return String(id)
    }
    function supportsProperty(id) {
        if (!hasClipMap)
            return false
        const isAudio = clipData.kind === "audio"
        if (id === "volume")
            return isAudio || clipData.kind === "video"
        if (String(id).startsWith("fx."))
            return !isAudio && effectParam(id) !== null
        return !isAudio
    }
    function valueRangeFor(id, points, base) {
        if (id === "opacity")
            return { min: 0, max: 1 }
        if (id === "volume")
            return { min: 0, max: 2 }
        if (id === "rotation")
            return { min: -180, max: 180 }
        const resolved = effectParam(id)
        if (resolved)
            return { min: Number(resolved[1].min), max: Number(resolved[1].max) }
        let lo = Number(base)
        let hi = Number(base)
        if (points && points.length > 0) {
            lo = Infinity
            hi = -Infinity
            for (const point of points) {
                const v = Number(point.value)
                lo = Math.min(lo, v)
                hi = Math.max(hi, v)
            }
        }
        return { min: lo - Math.max(1, Math.abs(lo) * 0.1), max: hi + Math.max(1, Math.abs(hi) * 0.1) }
    }
}
