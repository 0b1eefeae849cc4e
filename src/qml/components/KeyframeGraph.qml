pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The keyframe lane above the timeline ruler: every animated property of the selected clip as a curve
// normalised to its own value range, drawn in step with the tracks below (time t at t × pxPerSecond −
// contentX from the viewport's left edge). 0 high while it has nothing to show.
Item {
    id: graphRoot

    property real pxPerSecond: 50
    property real labelsWidth: Theme.trackLabelsWidth
    property string propertiesTab: ""
    // Horizontal scroll and content width of the track area.
    property real contentX: 0
    property real contentWidth: 800

    // Lane state, written by the diamonds, grips, chips and the resize grip.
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

    readonly property bool hasClip: EditorState.selectedTrack >= 0 && EditorState.selectedClip >= 0
    // Raised on every announcement the series depend on; the bindings below read it.
    property int _revision: 0
    // The selected clip's map (Item's own `clip` is the clipping flag).
    readonly property var clipData: {
        _revision
        return EditorState.selectedClipData
    }
    readonly property bool _hasClipMap: !!clipData && Object.keys(clipData).length > 0
    readonly property real clipStart: _hasClipMap && clipData.start !== undefined ? Number(clipData.start) : 0
    readonly property real clipDuration: Math.max(0.1, _hasClipMap && clipData.duration !== undefined
                                                       ? Number(clipData.duration) : 1)

    // Every series of the clip, hidden ones included, in the controller's order.
    readonly property var allSeries: {
        _revision
        if (!hasClip || !_hasClipMap)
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
    // The drawn series: set only while no key drag runs, so that a drag keeps the set it began with
    // (each live step re-announces the tracks; a rebuild would destroy the handle under the pointer).
    property var series: []
    onAllSeriesChanged: _rebuildDrawnSeries()
    onDraggingKeyChanged: {
        if (!draggingKey)
            _keyWindowStart = _liveWindowStart
        if (!draggingKey && _staleWhileDragging) {
            _staleWhileDragging = false
            _revision += 1
        }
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
    // Diamonds and grips are made only for keys near the visible strip: a window three chunks wide
    // around it, moved in whole chunks (a scroll within a chunk rebuilds nothing) and held during drags.
    readonly property real _keyChunk: Math.max(400, width - labelsWidth)
    readonly property real _liveWindowStart: (Math.floor(contentX / _keyChunk) - 1) * _keyChunk
    property real _keyWindowStart: 0
    on_LiveWindowStartChanged: if (!draggingKey) _keyWindowStart = _liveWindowStart
    Component.onCompleted: _keyWindowStart = _liveWindowStart
    function _inKeyWindow(x) { return x >= _keyWindowStart && x <= _keyWindowStart + 3 * _keyChunk }
    readonly property var visibleKeyHandles: keyHandles.filter(h => _inKeyWindow(xForSeconds(h.seconds)))
    readonly property var visibleTangentHandles: tangentHandles.filter(g => _inKeyWindow(xForSeconds(Number(g.point.seconds))))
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

    readonly property bool shown: (propertiesTab === "transform" || propertiesTab === "effects") && hasClip
                                  && _hasClipMap && allSeries.length > 0
    implicitHeight: shown ? laneHeight : 0
    visible: shown
    clip: true

    // While a key drag runs the drawn series stay frozen, so the announcements of its live steps are
    // folded into one rebuild when it ends.
    property bool _staleWhileDragging: false
    function _announce() {
        if (draggingKey)
            _staleWhileDragging = true
        else
            _revision += 1
    }
    Connections {
        target: EditorState
        function onSelectedClipDataChanged() { graphRoot._announce() }
        function onTracksChanged() { graphRoot._announce() }
        function onSelectionChanged() { graphRoot._announce() }
        function onKeyframeGraphVisibilityChanged() { graphRoot._announce() }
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
        if (!_hasClipMap || !clipData.effects || !key.startsWith("fx."))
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
        if (!_hasClipMap)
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

    function xForSeconds(seconds) { return seconds * pxPerSecond }
    function secondsForX(x) { return x / pxPerSecond }
    function yForValue(value, s) {
        const h = graph.height
        const span = Math.max(1e-6, s.valueMax - s.valueMin)
        return h - ((value - s.valueMin) / span) * h
    }
    function valueForY(y, s) {
        const h = graph.height
        const span = Math.max(1e-6, s.valueMax - s.valueMin)
        return s.valueMin + ((h - y) / Math.max(1, h)) * span
    }
    function isFocused(index) { return index === focusedIndex }
    function clampToClip(seconds) { return Math.min(clipStart + clipDuration, Math.max(clipStart, seconds)) }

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
        EditorState.analyzeBeats(clipStart, clipDuration)
    }
    function nearAnyBeat(seconds) {
        const list = beats && beats.beats ? beats.beats : []
        for (const beat of list) {
            if (Math.abs(Number(beat) - seconds) < 0.06)
                return true
        }
        return false
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
        border.width: 1
        border.color: Theme.panelBorder
    }

    Row {
        anchors.fill: parent

        KeyframeGraphGutter {
            id: gutter
            objectName: "keyframeGutter"
            width: graphRoot.labelsWidth
            height: parent.height
            lane: graphRoot
        }

        Item {
            id: viewport
            objectName: "keyframeViewport"
            width: Math.max(0, graphRoot.width - graphRoot.labelsWidth)
            height: parent.height
            clip: true

            Item {
                id: content
                objectName: "keyframeContent"
                x: -graphRoot.contentX
                width: Math.max(viewport.width + graphRoot.contentX, graphRoot.contentWidth)
                height: parent.height

                Item {
                    id: graph
                    objectName: "keyframeGraphArea"
                    anchors.fill: parent
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6

                    Rectangle {
                        objectName: "clipSpan"
                        x: graphRoot.xForSeconds(graphRoot.clipStart)
                        width: Math.max(2, graphRoot.clipDuration * graphRoot.pxPerSecond)
                        height: parent.height
                        color: Theme.panelAccent
                        opacity: 0.55
                        radius: 2
                    }

                    Rectangle {
                        objectName: "centreLine"
                        x: graphRoot.xForSeconds(graphRoot.clipStart)
                        y: Math.floor(parent.height / 2)
                        width: Math.max(2, graphRoot.clipDuration * graphRoot.pxPerSecond)
                        height: 1
                        color: Theme.panelBorder
                    }

                    KeyframeBeatCanvas {
                        id: beatCanvas
                        objectName: "beatCanvas"
                        x: graphRoot.contentX
                        width: viewport.width
                        height: parent.height
                        lane: graphRoot
                    }

                    KeyframeCurveCanvas {
                        id: curveCanvas
                        objectName: "curveCanvas"
                        x: graphRoot.contentX
                        width: viewport.width
                        height: parent.height
                        lane: graphRoot
                    }

                    MouseArea {
                        objectName: "keyframeAddArea"
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        onDoubleClicked: (mouse) => graphRoot.addKeyAt(mouse.x)
                    }

                    Repeater {
                        objectName: "keyDiamonds"
                        model: graphRoot.visibleKeyHandles
                        delegate: KeyframeKeyDiamond {
                            lane: graphRoot
                            area: graph
                        }
                    }

                    Rectangle {
                        objectName: "keyframePlayhead"
                        x: graphRoot.xForSeconds(EditorState.playheadSeconds) - width / 2
                        width: Theme.playheadLineWidth
                        height: parent.height
                        color: Theme.primary
                    }

                    Repeater {
                        objectName: "tangentGrips"
                        model: graphRoot.visibleTangentHandles
                        delegate: KeyframeTangentGrip {
                            lane: graphRoot
                            area: graph
                        }
                    }
                }
            }
        }
    }

    KeyframeLaneResizeGrip {
        objectName: "laneResizeGrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        lane: graphRoot
    }
}
