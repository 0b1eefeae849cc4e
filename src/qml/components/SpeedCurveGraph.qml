pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The speed-curve window's editing surface: the curve's `points` drawn over the clip's source (x, 0 to
// 1 across the full width) on the curve's log speed axis (y), with point knobs, the selected point's
// two tangent handles and a playhead at the preview's source position. Knobs and handles are made from
// counts, so the new list assigned at every drag step keeps them and their pointer grab. A drag edits
// copies made with `clonePoints` and commits once, when it ends; the playhead seeks at every move.
Rectangle {
    id: graph
    objectName: "graph"

    // The curve this edits, the window's.
    required property SpeedCurveState curve

    function yFor(speed) {
        return curve.yForSpeed(speed, plot.height)
    }

    // Side of a point knob, in pixels.
    readonly property int knobSize: 11
    readonly property int _knobRoom: Math.max(Theme.spacingSm, Math.ceil(knobSize / 2) + 1)

    height: 220
    radius: Theme.radiusSm
    color: Theme.panelBackground
    border.width: Theme.borderWidth
    border.color: Theme.panelBorder
    clip: true

    Connections {
        target: graph.curve
        function onPointsChanged() { curveCanvas.requestPaint() }
        function onSelectedPointChanged() { curveCanvas.requestPaint() }
        function onCommitted() { curveCanvas.requestPaint() }
    }

    Item {
        id: plot
        objectName: "plot"
        anchors.fill: parent
        // Room for the knobs of the curve's ends, centred on the plot's edges, inside the clipped frame
        // (whole pixels, so that pointer positions map onto the plot exactly).
        anchors.topMargin: graph._knobRoom
        anchors.bottomMargin: graph._knobRoom
        anchors.leftMargin: graph._knobRoom
        anchors.rightMargin: graph._knobRoom

        Repeater {
            objectName: "gridLines"
            model: [0.1, 0.25, 0.5, 1, 2, 4, 8]

            Rectangle {
                required property var modelData
                x: 0
                y: graph.yFor(modelData)
                width: plot.width
                height: 1
                color: modelData === 1 ? Theme.panelSecondaryForeground : Theme.panelBorder
                opacity: modelData === 1 ? 0.6 : 0.35
            }
        }

        Repeater {
            objectName: "gridLabels"
            model: [0.1, 0.25, 0.5, 1, 2, 4, 8]

            // 1 pixel above its line, or below it where above would leave the plot (8×); right of the
            // end knobs, which sit centred on the plot's edges, and of the playhead's head at the start.
            Text {
                required property var modelData
                readonly property real lineY: graph.yFor(modelData)
                x: Math.max(graph.knobSize, Theme.playheadHandleSize) / 2 + 2
                y: lineY - height - 1 >= 0 ? lineY - height - 1 : lineY + 2
                text: String(modelData) + "×"
                color: Theme.mutedForeground
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
        }

        Canvas {
            id: curveCanvas
            objectName: "curveCanvas"
            anchors.fill: parent

            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()

            onPaint: {
                const ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                const pts = graph.curve.points
                if (!pts || pts.length < 2)
                    return
                const w = width
                const yAt = speed => graph.curve.yForSpeed(speed, height)
                ctx.strokeStyle = Theme.primary
                ctx.lineWidth = 2
                ctx.beginPath()
                ctx.moveTo(pts[0].pos * w, yAt(pts[0].speed))
                for (let i = 0; i + 1 < pts.length; ++i) {
                    const a = pts[i]
                    const b = pts[i + 1]
                    ctx.bezierCurveTo((a.pos + a.outDx) * w, yAt(a.speed + a.outDy),
                                      (b.pos + b.inDx) * w, yAt(b.speed + b.inDy),
                                      b.pos * w, yAt(b.speed))
                }
                ctx.stroke()
                const s = graph.curve.selected
                if (s) {
                    ctx.strokeStyle = Theme.mutedForeground
                    ctx.lineWidth = 1
                    ctx.beginPath()
                    ctx.moveTo((s.pos + s.inDx) * w, yAt(s.speed + s.inDy))
                    ctx.lineTo(s.pos * w, yAt(s.speed))
                    ctx.lineTo((s.pos + s.outDx) * w, yAt(s.speed + s.outDy))
                    ctx.stroke()
                }
            }
        }

        // Presses that no handle, knob or the playhead took: a click clears the selection, a double
        // click adds a point at the speed the curve has there.
        MouseArea {
            objectName: "plotClickArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: graph.curve.selectedPoint = -1
            onDoubleClicked: (mouse) => graph.curve.addPointAt(mouse.x / plot.width)
        }

        Item {
            id: graphPlayhead
            objectName: "graphPlayhead"
            z: 3
            y: 0
            width: Theme.playheadLineWidth
            height: plot.height

            // The controller's position, except while the grab strip drags the line.
            Binding {
                target: graphPlayhead
                property: "x"
                value: EditorState.speedCurveSourcePosition * plot.width
                when: !playheadGrab.dragging
                restoreMode: Binding.RestoreNone
            }

            // Only the drag seeks; moves made by the binding do not.
            onXChanged: {
                if (playheadGrab.dragging && plot.width > 0)
                    EditorState.seekSpeedCurvePreviewAtSource(x / plot.width)
            }

            Rectangle {
                width: Theme.playheadLineWidth
                height: parent.height
                color: Theme.primary
            }

            Rectangle {
                objectName: "graphPlayheadHead"
                width: Theme.playheadHandleSize
                height: Theme.playheadHandleSize
                radius: width / 2
                x: (Theme.playheadLineWidth - width) / 2
                y: 0
                color: Theme.primary
            }

            // Drags the line along x from the first pointer movement (no threshold) and keeps the
            // pointer until release: x at the press plus the pointer's displacement, within the plot.
            MouseArea {
                id: playheadGrab
                objectName: "graphPlayheadDrag"

                property bool dragging: false
                property real startX: 0
                property real pressX: 0

                function plotX(mouse) {
                    return mapToItem(plot, mouse.x, mouse.y).x
                }

                x: -(9 - Theme.playheadLineWidth) / 2
                width: 9
                height: parent.height
                acceptedButtons: Qt.LeftButton
                cursorShape: Qt.SizeHorCursor
                preventStealing: true
                onPressed: (mouse) => {
                    startX = graphPlayhead.x
                    pressX = plotX(mouse)
                }
                onPositionChanged: (mouse) => {
                    if (!pressed)
                        return
                    dragging = true
                    const maxX = Math.max(0, plot.width - Theme.playheadLineWidth)
                    graphPlayhead.x = Math.max(0, Math.min(maxX, startX + plotX(mouse) - pressX))
                }
                onReleased: dragging = false
                onCanceled: dragging = false
            }
        }

        Repeater {
            objectName: "knobs"
            model: graph.curve.points.length

            Rectangle {
                id: knob
                objectName: "knob" + index

                required property int index
                // This knob's point of the curve; a point without a field reads 0 and speed 1.
                readonly property real pointPos: {
                    const p = graph.curve.points[index]
                    return p && p.pos !== undefined ? p.pos : 0
                }
                readonly property real pointSpeed: {
                    const p = graph.curve.points[index]
                    return p && p.speed !== undefined ? p.speed : 1
                }
                readonly property bool isEnd: index === 0 || index === graph.curve.points.length - 1
                property real basePos: 0
                property real baseSpeed: 1

                z: 4
                width: graph.knobSize
                height: graph.knobSize
                radius: 2
                x: pointPos * plot.width - width / 2
                y: graph.yFor(pointSpeed) - height / 2
                color: index === graph.curve.selectedPoint ? Theme.primary : Theme.panelBackground
                border.width: 2
                border.color: Theme.primary

                // Takes the press for itself, so that nothing under the knob sees it.
                TapHandler {
                    objectName: "knobTap"
                    acceptedButtons: Qt.LeftButton
                    gesturePolicy: TapHandler.WithinBounds
                    onTapped: graph.curve.selectedPoint = knob.index
                }

                DragHandler {
                    id: knobDrag
                    objectName: "knobDrag"
                    target: null
                    acceptedButtons: Qt.LeftButton
                    onActiveChanged: {
                        if (active) {
                            knob.basePos = knob.pointPos
                            knob.baseSpeed = knob.pointSpeed
                            graph.curve.selectedPoint = knob.index
                        } else {
                            graph.curve.commit()
                        }
                    }
                    // The whole translation goes onto the values frozen at the start of the drag.
                    onTranslationChanged: {
                        if (!active)
                            return
                        const curve = graph.curve
                        const w = Math.max(1, plot.width)
                        const h = plot.height
                        const next = curve.clonePoints()
                        const p = next[knob.index]
                        if (!p)
                            return
                        if (!knob.isEnd) {
                            const lo = next[knob.index - 1].pos + 0.002
                            const hi = next[knob.index + 1].pos - 0.002
                            p.pos = Math.max(lo, Math.min(hi, knob.basePos + translation.x / w))
                        }
                        p.speed = curve.speedForY(curve.yForSpeed(knob.baseSpeed, h) + translation.y, h)
                        curve.points = next
                    }
                }
            }
        }

        Repeater {
            objectName: "handles"
            model: graph.curve.selected !== null ? 2 : 0

            Rectangle {
                id: handle
                objectName: isOut ? "outHandle" : "inHandle"

                required property int index
                readonly property bool isOut: index === 1
                // The selected point and this handle's reach from it.
                readonly property real pointPos: graph.curve.selected ? graph.curve.selected.pos : 0
                readonly property real pointSpeed: graph.curve.selected ? graph.curve.selected.speed : 1
                readonly property real dx: !graph.curve.selected ? 0
                                           : isOut ? graph.curve.selected.outDx : graph.curve.selected.inDx
                readonly property real dy: !graph.curve.selected ? 0
                                           : isOut ? graph.curve.selected.outDy : graph.curve.selected.inDy
                property real baseDx: 0
                property real baseDy: 0

                z: 5
                width: 9
                height: 9
                radius: 4.5
                x: (pointPos + dx) * plot.width - width / 2
                y: graph.yFor(pointSpeed + dy) - height / 2
                color: Theme.panelBackground
                border.width: 2
                border.color: Theme.mutedForeground

                // Keeps the press from the knob under a handle of zero length.
                TapHandler {
                    acceptedButtons: Qt.LeftButton
                    gesturePolicy: TapHandler.WithinBounds
                }

                DragHandler {
                    objectName: "handleDrag"
                    target: null
                    acceptedButtons: Qt.LeftButton
                    onActiveChanged: {
                        if (active) {
                            handle.baseDx = handle.dx
                            handle.baseDy = handle.dy
                        } else {
                            graph.curve.commit()
                        }
                    }
                    onTranslationChanged: {
                        if (!active)
                            return
                        const curve = graph.curve
                        const w = Math.max(1, plot.width)
                        const h = plot.height
                        const next = curve.clonePoints()
                        const p = next[curve.selectedPoint]
                        if (!p)
                            return
                        const baseX = (p.pos + handle.baseDx) * w
                        const baseY = curve.yForSpeed(p.speed + handle.baseDy, h)
                        const newDx = (baseX + translation.x) / w - p.pos
                        const newDy = curve.speedForY(baseY + translation.y, h) - p.speed
                        if (handle.isOut) {
                            p.outDx = Math.max(0, newDx)
                            p.outDy = newDy
                            if (!p.corner) {
                                p.inDx = -p.outDx
                                p.inDy = -p.outDy
                            }
                        } else {
                            p.inDx = Math.min(0, newDx)
                            p.inDy = newDy
                            if (!p.corner) {
                                p.outDx = -p.inDx
                                p.outDy = -p.inDy
                            }
                        }
                        curve.points = next
                    }
                }
            }
        }
    }
}
