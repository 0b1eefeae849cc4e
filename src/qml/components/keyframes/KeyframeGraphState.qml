import QtQuick
import Ornik

// What the keyframe lane's pieces share: the graph area's geometry (time t at t × pxPerSecond in content
// pixels), the lane's height and focused series, the drawn series and their handles, the drag in flight
// and the beat layer. Diamonds, grips, chips and the resize grip write it through these functions; the
// canvases draw from it.
QtObject {
    id: state

    property real pxPerSecond: 50
    // Horizontal scroll of the track area, the visible strip's width and the graph area's height.
    property real contentX: 0
    property real viewportWidth: 0
    property real areaHeight: 0

    property string focusedProp: ""
    property real laneHeight: 88
    readonly property real minLaneHeight: 60
    readonly property real maxLaneHeight: 460
    property bool draggingKey: false
    property var frozenSeries: []
    property string dragProp: ""
    property int dragIndex: -1
    property real dragSeconds: 0
    property real dragValue: 0
    property int dragTangentIndex: -1
    property real dragTangentInDx: 0
    property real dragTangentInDy: 0
    property real dragTangentOutDx: 0
    property real dragTangentOutDy: 0

    readonly property KeyframeClipSeries clipSeries: KeyframeClipSeries {
        holding: state.draggingKey
    }
    readonly property var allSeries: clipSeries.allSeries
    // The drawn series: set only while no key drag runs, so that a drag keeps the set it began with
    // (each live step re-announces the tracks; a rebuild would destroy the handle under the pointer).
    property var series: []
    onAllSeriesChanged: _rebuildDrawnSeries()
    onDraggingKeyChanged: {
        if (!draggingKey)
            _keyWindowStart = _liveWindowStart
        _rebuildDrawnSeries()
    }
    function _rebuildDrawnSeries() {
        if (!draggingKey)
            series = allSeries.filter(s => s.shown)
    }

    readonly property int focusedIndex: {
        for (let i = 0; i < series.length; ++i) {
            if (series[i].prop === focusedProp)
                return i
        }
        return series.length > 0 ? 0 : -1
    }
    readonly property bool curveEditing: laneHeight >= 140

    // One entry per key of every drawn series, in series and then key order.
    readonly property var keyHandles: {
        const handles = []
        for (let s = 0; s < series.length; ++s) {
            const points = series[s].points
            for (let p = 0; p < points.length; ++p)
                handles.push({ seriesIndex: s, pointIndex: p, prop: series[s].prop, color: series[s].color,
                               seconds: Number(points[p].seconds), value: Number(points[p].value) })
        }
        return handles
    }
    readonly property int keyCount: keyHandles.length
    // Diamonds and grips are made only while the lane shows, and only for keys near the visible strip:
    // a window three chunks wide around it, moved in whole chunks (a scroll within a chunk rebuilds
    // nothing) and held during drags.
    property bool shown: true
    readonly property real _keyChunk: Math.max(400, viewportWidth)
    readonly property real _liveWindowStart: (Math.floor(contentX / _keyChunk) - 1) * _keyChunk
    property real _keyWindowStart: 0
    on_LiveWindowStartChanged: if (!draggingKey) _keyWindowStart = _liveWindowStart
    Component.onCompleted: _keyWindowStart = _liveWindowStart
    function _inKeyWindow(x) { return x >= _keyWindowStart && x <= _keyWindowStart + 3 * _keyChunk }
    readonly property var visibleKeyHandles: shown ? keyHandles.filter(h => _inKeyWindow(xForSeconds(h.seconds))) : []
    readonly property var visibleTangentHandles: shown ? tangentHandles.filter(g => _inKeyWindow(xForSeconds(Number(g.point.seconds)))) : []
    // The diamonds' rows: the visible key handles without their point index (a diamond finds it when a
    // drag begins), kept in step by a merge of the old and the new rows in their order (series, then
    // time): a key that stays keeps its diamond, one whose value changed has it moved, and only keys
    // that came or went make or remove one.
    readonly property ListModel keyHandleRows: ListModel {}
    property var _rowsHeld: []
    onVisibleKeyHandlesChanged: _syncKeyHandleRows()
    function _rowOrder(a, b) {
        return a.seriesIndex !== b.seriesIndex ? a.seriesIndex - b.seriesIndex : a.seconds - b.seconds
    }
    function _syncKeyHandleRows() {
        const rows = visibleKeyHandles.map(h => ({ seriesIndex: h.seriesIndex, prop: h.prop, color: String(h.color),
                                                   seconds: h.seconds, value: h.value }))
        const held = _rowsHeld
        const model = keyHandleRows
        let row = 0 // the model's row of held[i], as rows before it were removed or added
        let i = 0
        let j = 0
        while (i < held.length || j < rows.length) {
            const order = i >= held.length ? 1 : j >= rows.length ? -1 : _rowOrder(held[i], rows[j])
            if (order < 0) {
                let end = i + 1
                while (end < held.length && (j >= rows.length || _rowOrder(held[end], rows[j]) < 0))
                    ++end
                model.remove(row, end - i)
                i = end
            } else if (order > 0) {
                let end = j + 1
                while (end < rows.length && (i >= held.length || _rowOrder(held[i], rows[end]) > 0))
                    ++end
                if (row === model.count)
                    model.append(rows.slice(j, end))
                else
                    for (let k = j; k < end; ++k)
                        model.insert(row + k - j, rows[k])
                row += end - j
                j = end
            } else {
                const before = held[i]
                const after = rows[j]
                if (before.value !== after.value || before.prop !== after.prop || before.color !== after.color)
                    model.set(row, after)
                ++row
                ++i
                ++j
            }
        }
        _rowsHeld = rows
    }
    // The handle of the key at `seconds` in drawn series `seriesIndex`, as keyHandles lists it.
    function keyHandleAt(seriesIndex, seconds) {
        const s = series[seriesIndex]
        const pointIndex = s ? s.points.findIndex(p => Number(p.seconds) === seconds) : -1
        return { seriesIndex: seriesIndex, pointIndex: pointIndex, prop: s ? s.prop : "", color: s ? s.color : "",
                 seconds: seconds, value: pointIndex >= 0 ? Number(s.points[pointIndex].value) : 0 }
    }
    // The grips of the focused series while curve editing: none on hold keys, none off the curve's ends.
    readonly property var tangentHandles: {
        if (!curveEditing || focusedIndex < 0 || focusedIndex >= series.length)
            return []
        const focused = series[focusedIndex]
        const points = focused.points
        const grips = []
        for (let i = 0; i < points.length; ++i) {
            if (points[i].hold)
                continue
            if (i > 0)
                grips.push({ pointIndex: i, outgoing: false, color: focused.color, point: points[i] })
            if (i < points.length - 1)
                grips.push({ pointIndex: i, outgoing: true, color: focused.color, point: points[i] })
        }
        return grips
    }
    readonly property real defaultHandleSeconds: 0.12

    // Beat layer: the controller's last analysis and its two layer flags.
    readonly property var beats: EditorState.beatAnalysis
    readonly property bool analyzed: !!beats && Number(beats.rangeDuration || 0) > 0
    readonly property bool hasGrid: EditorState.beatGridVisible && !!beats && !!beats.beats && beats.beats.length > 0
    readonly property bool hasOnsets: EditorState.onsetsVisible && !!beats && !!beats.onsets && beats.onsets.length > 0
    readonly property real bpm: beats && beats.bpm ? Number(beats.bpm) : 0

    function xForSeconds(seconds) { return seconds * pxPerSecond }
    function secondsForX(x) { return x / pxPerSecond }
    function yForValue(value, s) {
        const h = areaHeight
        const span = Math.max(1e-6, s.valueMax - s.valueMin)
        return h - ((value - s.valueMin) / span) * h
    }
    function valueForY(y, s) {
        const h = areaHeight
        const span = Math.max(1e-6, s.valueMax - s.valueMin)
        return s.valueMin + ((h - y) / Math.max(1, h)) * span
    }
    function isFocused(index) { return index === focusedIndex }
    function clampToClip(seconds) {
        return Math.min(clipSeries.clipStart + clipSeries.clipDuration, Math.max(clipSeries.clipStart, seconds))
    }

    // Handle geometry: an unset handle is drawn 0.12 s into its segment so that it can be grabbed.
    function handleSeconds(point, outgoing) {
        const reach = Number((outgoing ? point.outDx : point.inDx) || 0)
        if (Math.abs(reach) > 1e-6)
            return reach
        return outgoing ? defaultHandleSeconds : -defaultHandleSeconds
    }
    function handleValue(point, outgoing) {
        return Number(point.value) + Number((outgoing ? point.outDy : point.inDy) || 0)
    }

    // Key drags (KeyframeKeyDiamond): one preview drag, addressed by the key's last time.
    function beginKeyDrag(handle) {
        focusedProp = handle.prop
        frozenSeries = series
        dragProp = handle.prop
        dragIndex = handle.pointIndex
        dragSeconds = handle.seconds
        dragValue = handle.value
        draggingKey = true
        EditorState.beginPreviewDrag("Move keyframe")
    }
    // Returns the key's new place [seconds, value] for a pointer travel (tx, ty) since the press.
    function moveKey(handle, editSeconds, tx, ty) {
        const s = frozenSeries[handle.seriesIndex]
        const seconds = clampToClip(EditorState.snapTime(handle.seconds + tx / pxPerSecond))
        const value = Math.min(s.valueMax, Math.max(s.valueMin, valueForY(yForValue(handle.value, s) + ty, s)))
        EditorState.previewMoveClipKeyframe(EditorState.selectedTrack, EditorState.selectedClip, handle.prop,
                                            editSeconds, seconds, value)
        dragSeconds = seconds
        dragValue = value
        return [seconds, value]
    }
    function endKeyDrag() {
        EditorState.commitPreviewDrag()
        dragProp = ""
        dragIndex = -1
        draggingKey = false
    }

    // Tangent drags (KeyframeTangentGrip) on the focused series.
    function beginTangentDrag(grip) {
        const p = grip.point
        frozenSeries = series
        dragProp = series[focusedIndex].prop
        dragTangentIndex = grip.pointIndex
        dragTangentInDx = Number(p.inDx || 0)
        dragTangentInDy = Number(p.inDy || 0)
        dragTangentOutDx = Number(p.outDx || 0)
        dragTangentOutDy = Number(p.outDy || 0)
        draggingKey = true
        EditorState.beginPreviewDrag("Edit keyframe curve")
    }
    // (gx, gy): the grip's centre at the press; (tx, ty): the pointer's travel since.
    function moveTangent(grip, gx, gy, tx, ty) {
        const p = grip.point
        const s = frozenSeries[focusedIndex]
        const kx = xForSeconds(Number(p.seconds))
        let dx = secondsForX(gx + tx - kx)
        dx = grip.outgoing ? Math.max(0, dx) : Math.min(0, dx)
        const dy = valueForY(gy + ty, s) - Number(p.value)
        let inDx = Number(p.inDx || 0), inDy = Number(p.inDy || 0)
        let outDx = Number(p.outDx || 0), outDy = Number(p.outDy || 0)
        if (grip.outgoing) {
            outDx = dx
            outDy = dy
        } else {
            inDx = dx
            inDy = dy
        }
        if (!p.corner && Math.abs(dx) > 1e-6) {
            const slope = dy / dx
            if (grip.outgoing)
                inDy = slope * inDx
            else
                outDy = slope * outDx
        }
        EditorState.previewSetKeyframeTangents(EditorState.selectedTrack, EditorState.selectedClip, dragProp,
                                               Number(p.seconds), inDx, inDy, outDx, outDy, !!p.corner)
        dragTangentInDx = inDx
        dragTangentInDy = inDy
        dragTangentOutDx = outDx
        dragTangentOutDy = outDy
    }
    function endTangentDrag() {
        EditorState.commitPreviewDrag()
        dragProp = ""
        dragTangentIndex = -1
        draggingKey = false
    }

    // Double-click at graph x `px`: a key on the focused curve at its own value there.
    function addKeyAt(px) {
        if (focusedIndex < 0)
            return
        const s = series[focusedIndex]
        const seconds = clampToClip(EditorState.snapTime(px / pxPerSecond))
        const track = EditorState.selectedTrack
        const clipIndex = EditorState.selectedClip
        const value = EditorState.propertyValueAt(track, clipIndex, s.prop, seconds, s.baseValue)
        EditorState.showKeyframeGraphProperty(s.prop)
        EditorState.setClipKeyframe(track, clipIndex, s.prop, seconds, value)
        focusedProp = s.prop
    }

    // Chips: showing a curve focuses it; hiding the focused one lets focus fall back to the first.
    function toggleSeries(s) {
        const wasShown = (EditorState.keyframeGraphHiddenProperties || []).indexOf(s.prop) < 0
        EditorState.toggleKeyframeGraphPropertyVisible(s.prop)
        if (!wasShown)
            focusedProp = s.prop
        else if (s.prop === focusedProp)
            focusedProp = ""
    }

    // Beat layer: turning a layer on analyses the clip's range (the controller skips a range it holds).
    function showBeatLayer(gridLayer) {
        if (gridLayer)
            EditorState.beatGridVisible = true
        else
            EditorState.onsetsVisible = true
        EditorState.analyzeBeats(clipSeries.clipStart, clipSeries.clipDuration)
    }
    function nearAnyBeat(seconds) {
        const list = beats && beats.beats ? beats.beats : []
        for (const beat of list) {
            if (Math.abs(Number(beat) - seconds) < 0.06)
                return true
        }
        return false
    }
}
