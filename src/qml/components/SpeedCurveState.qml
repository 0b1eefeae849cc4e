import QtQuick
import Ornik

// What the speed-curve window and its graph share: the local copy of the curve being edited, its
// selected point, the log speed axis, and the edits. Every edit builds a new list, hands it to the
// controller and reads the normalised curve back (commit). Positions run 0 to 1 over the clip's source
// in play order.
QtObject {
    id: curve

    // Point records { pos, speed, inDx, inDy, outDx, outDy, corner }.
    property var points: []
    property int selectedPoint: -1

    readonly property real minSpeed: 0.1
    readonly property real maxSpeed: 8.0
    readonly property real logSpan: Math.log(maxSpeed / minSpeed)
    readonly property var selected: selectedPoint >= 0 && selectedPoint < points.length ? points[selectedPoint] : null

    // A commit has taken the controller's curve.
    signal committed()

    // Pixels from the top of a plot h high; speeds off the axis sit at its nearer end.
    function yForSpeed(speed, h) {
        const s = Math.max(minSpeed, Math.min(maxSpeed, speed))
        return h - Math.log(s / minSpeed) / logSpan * h
    }

    function speedForY(y, h) {
        const t = Math.max(0, Math.min(1, (h - y) / Math.max(1, h)))
        return minSpeed * Math.exp(t * logSpan)
    }

    // New records, so that the list handed to the controller shares nothing with the graph's.
    function clonePoints() {
        return points.map(p => ({ pos: p.pos, speed: p.speed, inDx: p.inDx, inDy: p.inDy,
                                  outDx: p.outDx, outDy: p.outDy, corner: !!p.corner }))
    }

    // The end of an edit: the controller normalises the curve and the local copy takes its answer.
    function commit() {
        EditorState.setSpeedCurvePoints(points)
        points = EditorState.speedCurvePoints
        committed()
    }

    // Speed of the local curve at a source position, each segment a cubic Bézier in (pos, speed)
    // solved for its parameter by bisection, as the controller evaluates it.
    function speedAtPos(pos) {
        const pts = points
        if (pts.length < 2)
            return 1
        for (let i = 0; i + 1 < pts.length; ++i) {
            const a = pts[i]
            const b = pts[i + 1]
            if (pos < a.pos || pos > b.pos)
                continue
            if (b.pos - a.pos < 1e-9)
                return b.speed
            const x0 = a.pos, x1 = a.pos + a.outDx, x2 = b.pos + b.inDx, x3 = b.pos
            const cubic = (t, v0, v1, v2, v3) => {
                const u = 1 - t
                return u * u * u * v0 + 3 * u * u * t * v1 + 3 * u * t * t * v2 + t * t * t * v3
            }
            let lo = 0
            let hi = 1
            for (let step = 0; step < 20; ++step) {
                const mid = (lo + hi) / 2
                if (cubic(mid, x0, x1, x2, x3) < pos)
                    lo = mid
                else
                    hi = mid
            }
            const t = (lo + hi) / 2
            return cubic(t, a.speed, a.speed + a.outDy, b.speed + b.inDy, b.speed)
        }
        return pts[pts.length - 1].speed
    }

    // A sharp point on the curve at `pos` (kept off the end points), selected.
    function addPointAt(pos) {
        const at = Math.max(0.001, Math.min(0.999, pos))
        const next = clonePoints()
        const point = { pos: at, speed: speedAtPos(at), inDx: 0, inDy: 0, outDx: 0, outDy: 0, corner: true }
        let index = next.findIndex(p => p.pos > at)
        if (index < 0)
            index = Math.max(0, next.length - 1)
        next.splice(index, 0, point)
        points = next
        selectedPoint = index
        commit()
    }

    // The end points span the ramp and stay.
    function deleteSelected() {
        if (selectedPoint <= 0 || selectedPoint >= points.length - 1)
            return
        const next = clonePoints()
        next.splice(selectedPoint, 1)
        points = next
        selectedPoint = -1
        commit()
    }

    // Sharp zeroes the handles; smooth sets tangents parallel to the chord between the neighbours,
    // each reaching a third of the way to its neighbour.
    function setSelectedCorner(corner) {
        if (selectedPoint < 0 || selectedPoint >= points.length)
            return
        const next = clonePoints()
        const i = selectedPoint
        const p = next[i]
        p.corner = corner
        if (corner) {
            p.inDx = 0
            p.inDy = 0
            p.outDx = 0
            p.outDy = 0
        } else {
            const prev = next[Math.max(0, i - 1)]
            const after = next[Math.min(next.length - 1, i + 1)]
            const spanX = Math.max(1e-6, after.pos - prev.pos)
            const slope = (after.speed - prev.speed) / spanX
            const outX = (after.pos - p.pos) / 3
            const inX = (p.pos - prev.pos) / 3
            p.outDx = outX
            p.outDy = slope * outX
            p.inDx = -inX
            p.inDy = -slope * inX
        }
        points = next
        commit()
    }

    function resetCurve() {
        points = [{ pos: 0, speed: 1, inDx: 0, inDy: 0, outDx: 0, outDy: 0, corner: true },
                  { pos: 1, speed: 1, inDx: 0, inDy: 0, outDx: 0, outDy: 0, corner: true }]
        selectedPoint = -1
        commit()
    }
}
