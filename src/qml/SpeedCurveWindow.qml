import QtQuick
import QtQuick.Window
import Ornik

// The custom speed tool, a window of its own so that the timeline stays in view. Opening begins the
// controller's speed-curve session on the clip and copies its curve into `points`; every edit builds a
// new list, hands it to the controller and reads the normalised curve back (commit); closing ends the
// session; an applied curve closes the window. The x axis of strip and graph is the clip's source
// range in play order (0 the first source frame played, 1 the last); speeds sit on a log axis.
Window {
    id: window

    property int trackIndex: -1
    property int clipIndex: -1
    // The local copy of the curve: point records { pos, speed, inDx, inDy, outDx, outDy, corner }.
    property var points: []
    property int selectedPoint: -1

    readonly property real minSpeed: 0.1
    readonly property real maxSpeed: 8.0
    readonly property real logSpan: Math.log(maxSpeed / minSpeed)
    readonly property var selected: selectedPoint >= 0 && selectedPoint < points.length ? points[selectedPoint] : null

    function openFor(track, clip) {
        trackIndex = track
        clipIndex = clip
        selectedPoint = -1
        EditorState.beginSpeedCurveSession(track, clip)
        points = EditorState.speedCurvePoints
        show()
        raise()
        requestActivate()
    }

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
        graph.requestCurvePaint()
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

    title: qsTr("Custom speed")
    width: 900
    height: 720
    minimumWidth: 680
    minimumHeight: 560
    color: Theme.appBackground
    visible: false

    onClosing: EditorState.endSpeedCurveSession()

    Connections {
        target: EditorState
        function onSpeedCurveApplied() {
            if (window.visible)
                window.close()
        }
    }

    Column {
        id: content
        objectName: "speedCurveContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingMd

        Rectangle {
            id: stage
            objectName: "stage"

            readonly property real aspect: EditorState.speedCurveFrameSize.height > 0
                                           ? EditorState.speedCurveFrameSize.width / EditorState.speedCurveFrameSize.height
                                           : 16 / 9

            width: parent.width
            height: Math.max(0, content.height - transport.height - strip.height - toolbar.height - graph.height
                                - 4 * Theme.spacingMd)
            radius: Theme.radiusMd
            color: Theme.panelBackground

            Image {
                id: stagePicture
                objectName: "stagePicture"
                anchors.centerIn: parent
                width: Math.min(stage.width, stage.height * stage.aspect)
                height: width / stage.aspect
                fillMode: Image.PreserveAspectFit
                cache: false
                // Until the player has decoded its first frame (it has a size then) the provider has none.
                source: EditorState.speedCurveSessionActive && EditorState.speedCurveFrameSize.width > 0
                        ? "image://clippreview/frame?rev=" + EditorState.speedCurveRevision : ""
            }

            ThemedLabel {
                objectName: "audioOnlyNote"
                anchors.centerIn: parent
                tone: "muted"
                text: qsTr("Audio only")
                visible: EditorState.speedCurveFrameSize.width <= 0
            }
        }

        Row {
            id: transport
            objectName: "transport"
            spacing: Theme.spacingMd

            IconButton {
                objectName: "playButton"
                anchors.verticalCenter: parent.verticalCenter
                glyph: EditorState.speedCurvePlaying ? Theme.icons.pause : Theme.icons.play
                tooltip: EditorState.speedCurvePlaying ? qsTr("Pause") : qsTr("Play")
                onClicked: {
                    if (EditorState.speedCurvePlaying)
                        EditorState.pauseSpeedCurvePreview()
                    else
                        EditorState.playSpeedCurvePreview()
                }
            }

            ThemedLabel {
                objectName: "positionLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: EditorState.speedCurvePosition.toFixed(2) + "s / " + EditorState.speedCurveRetimedDuration.toFixed(2) + "s"
            }

            ThemedLabel {
                objectName: "durationLabel"
                anchors.verticalCenter: parent.verticalCenter
                tone: "muted"
                text: EditorState.speedCurveSourceDuration.toFixed(2) + "s → " + EditorState.speedCurveRetimedDuration.toFixed(2) + "s"
            }
        }

        Rectangle {
            id: strip
            objectName: "strip"
            width: parent.width
            height: 56
            radius: Theme.radiusSm
            color: Theme.panelBackground
            border.width: Theme.borderWidth
            border.color: Theme.panelBorder
            clip: true

            // One pass of the strip's frames over the whole width: here x is the source, not time.
            ClipFilmstrip {
                id: stripFilmstrip
                objectName: "stripFilmstrip"
                anchors.fill: parent
                anchors.margins: Theme.borderWidth
                filmstripPath: EditorState.speedCurveFilmstripPath
                frameWidth: Math.floor(width / frameCount)
            }

            FileWaveformPlot {
                objectName: "stripWaveform"
                path: EditorState.speedCurveClipPath
                anchors.fill: parent
                anchors.margins: Theme.borderWidth
                visible: EditorState.speedCurveFilmstripPath === ""
            }

            Rectangle {
                objectName: "stripMarker"
                x: EditorState.speedCurveSourcePosition * strip.width
                width: Theme.playheadLineWidth
                height: strip.height
                color: Theme.primary
            }

            // Scrubbing: the press and every move while it lasts seek; the controller clamps the fraction.
            MouseArea {
                objectName: "stripScrubArea"
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                preventStealing: true
                onPressed: (mouse) => EditorState.seekSpeedCurvePreviewAtSource(mouse.x / strip.width)
                onPositionChanged: (mouse) => {
                    if (pressed)
                        EditorState.seekSpeedCurvePreviewAtSource(mouse.x / strip.width)
                }
            }
        }

        Row {
            id: toolbar
            objectName: "toolbar"
            spacing: Theme.spacingSm

            ThemedButton {
                objectName: "addPointButton"
                text: qsTr("Add point")
                variant: "secondary"
                onClicked: window.addPointAt(EditorState.speedCurveSourcePosition)
            }

            // A click flips `checked` before onClicked runs; the binding puts the point's state back.
            ThemedToggleButton {
                objectName: "sharpToggle"
                text: qsTr("Sharp")
                enabled: window.selected !== null
                checked: window.selected !== null && !!window.selected.corner
                onClicked: {
                    window.setSelectedCorner(true)
                    checked = Qt.binding(() => window.selected !== null && !!window.selected.corner)
                }
            }

            ThemedToggleButton {
                objectName: "smoothToggle"
                text: qsTr("Smooth")
                enabled: window.selected !== null
                checked: window.selected !== null && !window.selected.corner
                onClicked: {
                    window.setSelectedCorner(false)
                    checked = Qt.binding(() => window.selected !== null && !window.selected.corner)
                }
            }

            ThemedButton {
                objectName: "deletePointButton"
                text: qsTr("Delete point")
                variant: "ghost"
                enabled: window.selectedPoint > 0 && window.selectedPoint < window.points.length - 1
                onClicked: window.deleteSelected()
            }

            ThemedButton {
                objectName: "resetButton"
                text: qsTr("Reset")
                variant: "ghost"
                onClicked: window.resetCurve()
            }

            ThemedLabel {
                objectName: "selectedSpeedLabel"
                anchors.verticalCenter: parent.verticalCenter
                tone: "muted"
                visible: window.selected !== null
                text: window.selected !== null ? window.selected.speed.toFixed(2) + "×" : ""
            }
        }

        SpeedCurveGraph {
            id: graph
            editor: window
            width: parent.width
        }
    }

    Row {
        id: footer
        objectName: "footer"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingMd

        ThemedLabel {
            objectName: "footerNote"
            anchors.verticalCenter: parent.verticalCenter
            tone: "muted"
            text: qsTr("Applied as a copy on a new track — the original clip is left alone.")
        }

        ThemedButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            variant: "ghost"
            onClicked: window.close()
        }

        ThemedButton {
            objectName: "applyButton"
            text: qsTr("Apply")
            variant: "primary"
            onClicked: EditorState.applySpeedCurve()
        }
    }
}
