import QtQuick
import Ornik

// The selected clip's animated properties as the keyframe lane's series, each normalised to its own
// value range, with their labels. While `holding` (a key drag runs) the controller's announcements are
// folded into one rebuild when it ends.
QtObject {
    id: source

    property bool holding: false

    readonly property bool hasClip: EditorState.selectedTrack >= 0 && EditorState.selectedClip >= 0
    // Raised on every announcement the series depend on; the bindings below read it.
    property int _revision: 0
    // The selected clip's map.
    readonly property var clipData: {
        _revision
        return EditorState.selectedClipData
    }
    readonly property bool hasClipMap: !!clipData && Object.keys(clipData).length > 0
    readonly property real clipStart: hasClipMap && clipData.start !== undefined ? Number(clipData.start) : 0
    readonly property real clipDuration: Math.max(0.1, hasClipMap && clipData.duration !== undefined
                                                       ? Number(clipData.duration) : 1)

    // Every series of the clip, hidden ones included, in the controller's order.
    readonly property var allSeries: {
        _revision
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

    property bool _staleWhileHolding: false
    onHoldingChanged: {
        if (!holding && _staleWhileHolding) {
            _staleWhileHolding = false
            _revision += 1
        }
    }
    function _announce() {
        if (holding)
            _staleWhileHolding = true
        else
            _revision += 1
    }
    readonly property Connections _announcements: Connections {
        target: EditorState
        function onSelectedClipDataChanged() { source._announce() }
        function onTracksChanged() { source._announce() }
        function onSelectionChanged() { source._announce() }
        function onKeyframeGraphVisibilityChanged() { source._announce() }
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
