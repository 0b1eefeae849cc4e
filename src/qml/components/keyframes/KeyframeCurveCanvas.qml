import QtQuick
import Ornik

// The curves of the drawn series, as wide as the viewport and parked at x = contentX inside the scrolled
// content; drawing shifts by −contentX to work in timeline coordinates. Repaints on the lane's listed
// triggers, on every change of the clip's map and whenever it is shown again (never on a playhead move).
Canvas {
    id: canvas

    // The state of the lane that owns this canvas.
    required property KeyframeGraphState lane
    // Number of paints so far, for tests of the repaint triggers.
    property int paintCount: 0

    // The points of `s` as drawn: the key or handles in flight replaced from the drag state, by time.
    function drawnPoints(s) {
        let points = s.points || []
        if (s.prop !== lane.dragProp)
            return points
        points = points.map((point, index) => {
            if (index === lane.dragIndex)
                return { seconds: lane.dragSeconds, value: lane.dragValue, inDx: point.inDx, inDy: point.inDy,
                         outDx: point.outDx, outDy: point.outDy, hold: point.hold }
            if (index === lane.dragTangentIndex)
                return { seconds: point.seconds, value: point.value, inDx: lane.dragTangentInDx,
                         inDy: lane.dragTangentInDy, outDx: lane.dragTangentOutDx, outDy: lane.dragTangentOutDy,
                         hold: point.hold }
            return point
        })
        return points.slice().sort((a, b) => Number(a.seconds) - Number(b.seconds))
    }

    // Path of series `s` in timeline coordinates, as ["M", x, y], ["L", x, y] and ["C", c1x, c1y, c2x, c2y,
    // x, y] steps, matching the controller's evaluation: level before the first and after the last key,
    // steps after hold keys, Bézier segments with control times clamped into their segment. Segments
    // wholly outside [left, right] are skipped.
    function curveCommands(s, left, right) {
        const pps = lane.pxPerSecond
        const x0 = lane.xForSeconds(lane.clipSeries.clipStart)
        const x1 = lane.xForSeconds(lane.clipSeries.clipStart + lane.clipSeries.clipDuration)
        const y = value => lane.yForValue(value, s)
        const points = drawnPoints(s)
        if (points.length === 0) {
            const level = y(Number(s.baseValue))
            return [["M", x0, level], ["L", x1, level]]
        }
        const steps = [["M", x0, y(Number(points[0].value))]]
        let ax = lane.xForSeconds(Number(points[0].seconds))
        let ay = y(Number(points[0].value))
        steps.push(["L", ax, ay])
        for (let i = 0; i + 1 < points.length; ++i) {
            const a = points[i]
            const b = points[i + 1]
            const bx = lane.xForSeconds(Number(b.seconds))
            const by = y(Number(b.value))
            if (bx < left || ax > right) {
                steps.push(["M", bx, by])
            } else if (a.hold) {
                steps.push(["L", bx, ay], ["L", bx, by])
            } else {
                const outDx = Number(a.outDx || 0), outDy = Number(a.outDy || 0)
                const inDx = Number(b.inDx || 0), inDy = Number(b.inDy || 0)
                if (outDx === 0 && outDy === 0 && inDx === 0 && inDy === 0) {
                    steps.push(["L", bx, by])
                } else {
                    const c1x = Math.min(bx, Math.max(ax, ax + outDx * pps))
                    const c2x = Math.min(bx, Math.max(ax, bx + inDx * pps))
                    steps.push(["C", c1x, y(Number(a.value) + outDy), c2x, y(Number(b.value) + inDy), bx, by])
                }
            }
            ax = bx
            ay = by
        }
        steps.push(["L", x1, ay])
        return steps
    }

    onPaint: {
        paintCount += 1
        const ctx = getContext("2d")
        ctx.reset()
        ctx.clearRect(0, 0, width, height)
        if (!lane)
            return
        const left = lane.contentX - 2
        const right = lane.contentX + width + 2
        ctx.save()
        ctx.translate(-lane.contentX, 0)
        const drawn = lane.series
        for (let i = 0; i < drawn.length; ++i) {
            const s = drawn[i]
            const focused = lane.isFocused(i)
            let alpha = !focused && lane.curveEditing ? 0.35 : 1
            if (!s.enabled)
                alpha *= 0.45
            ctx.globalAlpha = alpha
            ctx.lineWidth = focused ? 2 : 1
            ctx.strokeStyle = s.color
            ctx.beginPath()
            for (const step of curveCommands(s, left, right)) {
                if (step[0] === "M")
                    ctx.moveTo(step[1], step[2])
                else if (step[0] === "L")
                    ctx.lineTo(step[1], step[2])
                else
                    ctx.bezierCurveTo(step[1], step[2], step[3], step[4], step[5], step[6])
            }
            ctx.stroke()
        }
        ctx.globalAlpha = 1
        ctx.restore()
    }

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    // A repaint asked for while hidden (the lane closes on other tabs) is lost.
    onVisibleChanged: if (visible) requestPaint()

    Connections {
        target: canvas.lane
        function onSeriesChanged() { canvas.requestPaint() }
        function onCurveEditingChanged() { canvas.requestPaint() }
        function onPxPerSecondChanged() { canvas.requestPaint() }
        function onContentXChanged() { canvas.requestPaint() }
        function onDragSecondsChanged() { canvas.requestPaint() }
        function onDragValueChanged() { canvas.requestPaint() }
        function onDragTangentInDxChanged() { canvas.requestPaint() }
        function onDragTangentInDyChanged() { canvas.requestPaint() }
        function onDragTangentOutDxChanged() { canvas.requestPaint() }
        function onDragTangentOutDyChanged() { canvas.requestPaint() }
        function onFocusedPropChanged() { canvas.requestPaint() }
        function onLaneHeightChanged() { canvas.requestPaint() }
    }
    Connections {
        target: canvas.lane ? canvas.lane.clipSeries : null
        function onClipDataChanged() { canvas.requestPaint() }
        function onClipStartChanged() { canvas.requestPaint() }
        function onClipDurationChanged() { canvas.requestPaint() }
    }
}
