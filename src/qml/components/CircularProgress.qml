import QtQuick
import Ornik

// A small progress ring: the fraction `value` as an arc growing clockwise from 12 o'clock (eased), or,
// while `indeterminate`, a 108° arc turning clockwise once every 1100 ms. It paints only when something
// it draws from changes; the turn runs only while the ring is indeterminate and visible.
Item {
    id: root

    property real value: 0
    property bool indeterminate: false
    property real size: 28
    property real strokeWidth: 3
    property color trackColor: Theme.panelMuted
    property color progressColor: Theme.primary
    // Whether a change of `value` sweeps over Theme.durationBase; without, the ring paints once a change.
    property bool eased: true

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Behavior on value {
        enabled: root.eased && !root.indeterminate
        NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
    }

    onValueChanged: canvas.requestPaint()
    onIndeterminateChanged: canvas.requestPaint()
    onSizeChanged: canvas.requestPaint()
    onStrokeWidthChanged: canvas.requestPaint()
    onTrackColorChanged: canvas.requestPaint()
    onProgressColorChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        objectName: "canvas"
        anchors.fill: parent

        // The turn of the indeterminate arc, in degrees clockwise from 12 o'clock.
        property real spin: 0

        onSpinChanged: {
            if (root.indeterminate)
                requestPaint()
        }

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const cx = width / 2
            const cy = height / 2
            const radius = Math.min(width, height) / 2 - root.strokeWidth / 2
            if (radius <= 0)
                return
            const start = root.indeterminate ? spin * Math.PI / 180 - Math.PI / 2 : -Math.PI / 2
            const sweep = root.indeterminate ? 0.6 * Math.PI : Math.max(0, Math.min(1, root.value)) * 2 * Math.PI
            ctx.lineWidth = root.strokeWidth
            ctx.lineCap = "round"
            ctx.strokeStyle = root.trackColor
            ctx.beginPath()
            ctx.arc(cx, cy, radius, 0, 2 * Math.PI, false)
            ctx.stroke()
            // An empty arc is not stroked: with round caps it would leave a dot at 12 o'clock.
            if (sweep <= 0)
                return
            ctx.strokeStyle = root.progressColor
            ctx.beginPath()
            ctx.arc(cx, cy, radius, start, start + sweep, false)
            ctx.stroke()
        }

        NumberAnimation {
            target: canvas
            property: "spin"
            from: 0
            to: 360
            duration: 1100
            loops: Animation.Infinite
            running: root.indeterminate && root.visible
        }
    }
}
