import QtQuick
import Ornik

// The beat grid and onset ticks of the controller's last beat analysis, beneath the curves, as wide
// as the viewport and parked at x = contentX. Shown only while a layer has something to draw.
Canvas {
    id: canvas

    // The state of the lane that owns this canvas.
    required property KeyframeGraphState lane
    property int paintCount: 0

    visible: !!lane && (lane.hasGrid || lane.hasOnsets)

    // Canvas x of timeline time t, the scroll taken away first so that a 1 px line stays on one column.
    function canvasX(seconds) {
        return Math.round(seconds * lane.pxPerSecond - lane.contentX)
    }

    // The rectangles to fill, as { x, y, w, h, bar } for grid lines and { x, y, w, h, onset } for ticks.
    function beatRects() {
        const rects = []
        const beats = lane ? lane.beats : null
        if (!beats)
            return rects
        if (lane.hasGrid) {
            const perBar = Number(beats.beatsPerBar) || 4
            const first = Number(beats.firstDownbeat) || 0
            const list = beats.beats
            for (let i = 0; i < list.length; ++i) {
                const bar = (((i - first) % perBar) + perBar) % perBar === 0
                const x = canvasX(Number(list[i]))
                if (x < -2 || x > width + 2)
                    continue
                rects.push({ x: x, y: 0, w: bar ? 2 : 1, h: height, bar: bar })
            }
        }
        if (lane.hasOnsets) {
            for (const onset of beats.onsets) {
                const seconds = Number(onset.seconds)
                const x = canvasX(seconds)
                if (x < -2 || x > width + 2)
                    continue
                if (lane.hasGrid && lane.nearAnyBeat(seconds))
                    continue
                const h = Math.max(6, Number(onset.strength) * height * 0.5)
                rects.push({ x: x - 1, y: (height - h) / 2, w: 2, h: h, onset: true })
            }
        }
        return rects
    }

    onPaint: {
        paintCount += 1
        const ctx = getContext("2d")
        ctx.reset()
        ctx.clearRect(0, 0, width, height)
        for (const rect of beatRects()) {
            ctx.fillStyle = rect.onset ? Theme.beatOnsetColor : rect.bar ? Theme.beatBarColor : Theme.beatGridColor
            ctx.fillRect(rect.x, rect.y, rect.w, rect.h)
        }
    }

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    // A repaint asked for while hidden is lost.
    onVisibleChanged: if (visible) requestPaint()

    Connections {
        target: canvas.lane
        function onBeatsChanged() { canvas.requestPaint() }
        function onHasGridChanged() { canvas.requestPaint() }
        function onHasOnsetsChanged() { canvas.requestPaint() }
        function onPxPerSecondChanged() { canvas.requestPaint() }
        function onContentXChanged() { canvas.requestPaint() }
    }
}
