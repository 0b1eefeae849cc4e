import QtQuick
import Ornik

// A symmetric level plot of display values between 0 and 1, one bar per pixel column; the largest value
// a column covers reaches 90 % of the half height. Empty `peaks` leave it blank.
Canvas {
    id: plot

    property var peaks: []

    onPeaksChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.clearRect(0, 0, width, height)
        const n = peaks ? peaks.length : 0
        if (n === 0)
            return
        ctx.fillStyle = Theme.panelWaveformColor
        const mid = height / 2
        const w = Math.max(1, Math.floor(width))
        for (let x = 0; x < w; ++x) {
            const i0 = Math.floor(x * n / w)
            let i1 = Math.floor((x + 1) * n / w)
            if (i1 <= i0)
                i1 = Math.min(n, i0 + 1)
            let peak = 0
            for (let i = i0; i < i1; ++i)
                peak = Math.max(peak, peaks[i])
            const amp = peak * mid * 0.9
            if (amp > 0.5)
                ctx.fillRect(x, mid - amp, 1, 2 * amp)
        }
    }
}
