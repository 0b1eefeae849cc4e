import QtQuick

// The ramp of a clip's fade in or fade out, as wide as the fade: darkened above the diagonal that
// rises towards the body (falls, for a fade out), with the diagonal drawn over it.
Canvas {
    id: ramp

    property bool fadeIn: true

    visible: width > 0.5

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onXChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        const outer = ramp.fadeIn ? 0 : width
        const inner = width - outer
        ctx.reset()
        ctx.fillStyle = "rgba(0,0,0,0.38)"
        ctx.strokeStyle = "rgba(255,255,255,0.9)"
        ctx.lineWidth = 1.5
        ctx.beginPath()
        ctx.moveTo(outer, 0)
        ctx.lineTo(inner, 0)
        ctx.lineTo(outer, height)
        ctx.closePath()
        ctx.fill()
        ctx.beginPath()
        ctx.moveTo(outer, height)
        ctx.lineTo(inner, 0)
        ctx.stroke()
    }
}
