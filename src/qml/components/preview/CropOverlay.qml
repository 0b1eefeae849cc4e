pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The canvas crop tool over the preview viewport: a frame in project pixels with eight grips, the
// area outside it dimmed, Ctrl + wheel zoom and middle-button pan of the view, a first-run hint and
// a readout with Fit view, Reset and Apply. The frame may reach past the canvas, which grows it.
Item {
    id: root

    // The canvas rectangle in viewport pixels, and the view of the preview panel's viewport: its zoom and
    // the canvas centre's offset from the viewport centre. The overlay asks the owner to change the view.
    property Item previewCanvas: null
    property real viewZoom: 1
    property real viewPanX: 0
    property real viewPanY: 0

    signal viewPanRequested(real dx, real dy)
    // Zoom by `factor` about the viewport point (x, y).
    signal viewZoomRequested(real x, real y, real factor)
    signal viewResetRequested()

    readonly property int projW: Math.max(1, EditorState.canvasSize.width)
    readonly property int projH: Math.max(1, EditorState.canvasSize.height)
    // Viewport pixels per project pixel, for both axes.
    readonly property real pxScale: previewCanvas ? previewCanvas.width / projW : 1

    // The frame in project pixels, from the current canvas's top-left corner.
    property real cropX: 0
    property real cropY: 0
    property real cropW: projW
    property real cropH: projH
    // Halves round up, as Math.round does.
    readonly property int outW: Math.round(cropW)
    readonly property int outH: Math.round(cropH)
    readonly property bool changed: outW !== projW || outH !== projH
                                    || Math.round(cropX) !== 0 || Math.round(cropY) !== 0

    // The frame in viewport pixels.
    readonly property real frameX: (previewCanvas ? previewCanvas.x : 0) + cropX * pxScale
    readonly property real frameY: (previewCanvas ? previewCanvas.y : 0) + cropY * pxScale
    readonly property real frameW: cropW * pxScale
    readonly property real frameH: cropH * pxScale

    property bool didResize: false
    property bool didZoom: false
    property bool didPan: false
    property bool hintDismissed: false

    readonly property real userZoom: viewZoom
    readonly property bool viewMoved: viewZoom !== 1 || viewPanX !== 0 || viewPanY !== 0

    function reset() {
        cropX = 0
        cropY = 0
        cropW = projW
        cropH = projH
    }

    function apply() {
        if (changed)
            EditorState.applyCanvasCrop(cropX, cropY, cropW, cropH)
        EditorState.canvasCropMode = false
    }

    function maybeDismissHint() {
        if (didResize && didZoom && didPan)
            hintDismissed = true
    }

    onDidResizeChanged: maybeDismissHint()
    onDidZoomChanged: maybeDismissHint()
    onDidPanChanged: maybeDismissHint()

    onVisibleChanged: {
        viewResetRequested()
        if (visible)
            reset()
    }

    // Middle-button pan and Ctrl + wheel zoom of the view.
    MouseArea {
        id: navArea
        objectName: "cropNavArea"
        anchors.fill: parent
        acceptedButtons: Qt.MiddleButton
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.ArrowCursor
        property real lastX: 0
        property real lastY: 0

        onPressed: function(mouse) {
            lastX = mouse.x
            lastY = mouse.y
        }
        onPositionChanged: function(mouse) {
            if (!pressed)
                return
            root.viewPanRequested(mouse.x - lastX, mouse.y - lastY)
            lastX = mouse.x
            lastY = mouse.y
            root.didPan = true
        }
        onWheel: function(wheel) {
            if (!(wheel.modifiers & Qt.ControlModifier) || wheel.angleDelta.y === 0) {
                wheel.accepted = false
                return
            }
            root.viewZoomRequested(wheel.x, wheel.y, wheel.angleDelta.y > 0 ? 1.15 : 1 / 1.15)
            root.didZoom = true
            wheel.accepted = true
        }
    }

    // Four bands dim what lies outside the frame; the side bands run the full height.
    Rectangle {
        objectName: "cropBandLeft"
        x: 0
        y: 0
        width: Math.max(0, root.frameX)
        height: root.height
        color: Theme.overlayColor
        opacity: 0.65
    }
    Rectangle {
        objectName: "cropBandRight"
        x: root.frameX + root.frameW
        y: 0
        width: Math.max(0, root.width - x)
        height: root.height
        color: Theme.overlayColor
        opacity: 0.65
    }
    Rectangle {
        objectName: "cropBandTop"
        x: root.frameX
        y: 0
        width: Math.max(0, root.frameW)
        height: Math.max(0, root.frameY)
        color: Theme.overlayColor
        opacity: 0.65
    }
    Rectangle {
        objectName: "cropBandBottom"
        x: root.frameX
        y: root.frameY + root.frameH
        width: Math.max(0, root.frameW)
        height: Math.max(0, root.height - y)
        color: Theme.overlayColor
        opacity: 0.65
    }

    Rectangle {
        id: cropFrame
        objectName: "cropFrame"
        x: root.frameX
        y: root.frameY
        width: root.frameW
        height: root.frameH
        color: "transparent"
        border.width: Theme.borderWidthFocus
        border.color: Theme.primary

        Repeater {
            model: 2
            delegate: Rectangle {
                required property int index
                x: cropFrame.width * (index + 1) / 3
                width: 1
                height: cropFrame.height
                color: Theme.guideWeak
            }
        }
        Repeater {
            model: 2
            delegate: Rectangle {
                required property int index
                y: cropFrame.height * (index + 1) / 3
                width: cropFrame.width
                height: 1
                color: Theme.guideWeak
            }
        }
    }

    // Edges first, then corners: a later grip takes the press where hit areas overlap.
    Repeater {
        model: [
            { dx: -1, dy: 0, cursor: Qt.SizeHorCursor },
            { dx: 1, dy: 0, cursor: Qt.SizeHorCursor },
            { dx: 0, dy: -1, cursor: Qt.SizeVerCursor },
            { dx: 0, dy: 1, cursor: Qt.SizeVerCursor },
            { dx: -1, dy: -1, cursor: Qt.SizeFDiagCursor },
            { dx: 1, dy: 1, cursor: Qt.SizeFDiagCursor },
            { dx: 1, dy: -1, cursor: Qt.SizeBDiagCursor },
            { dx: -1, dy: 1, cursor: Qt.SizeBDiagCursor }
        ]
        delegate: Rectangle {
            id: grip
            required property var modelData
            required property int index
            readonly property real hs: Theme.spacingLg
            readonly property bool hot: gripArea.containsMouse || gripArea.pressed
            property real startX: 0
            property real startY: 0
            property real startCropX: 0
            property real startCropY: 0
            property real startCropW: 0
            property real startCropH: 0

            objectName: "cropGrip" + index
            x: root.frameX + root.frameW * (modelData.dx + 1) / 2 - hs / 2
            y: root.frameY + root.frameH * (modelData.dy + 1) / 2 - hs / 2
            width: hs
            height: hs
            radius: Theme.radiusXs
            color: hot ? Theme.primaryForeground : Theme.primary
            border.width: Theme.borderWidth
            border.color: hot ? Theme.primary : Theme.primaryForeground
            Behavior on color { ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing } }

            MouseArea {
                id: gripArea
                objectName: "gripArea"
                anchors.fill: parent
                anchors.margins: -Theme.spacingMd
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton
                cursorShape: grip.modelData.cursor

                onPressed: function(mouse) {
                    const p = mapToItem(root, mouse.x, mouse.y)
                    grip.startX = p.x
                    grip.startY = p.y
                    grip.startCropX = root.cropX
                    grip.startCropY = root.cropY
                    grip.startCropW = root.cropW
                    grip.startCropH = root.cropH
                }
                onPositionChanged: function(mouse) {
                    if (!pressed)
                        return
                    // The grip moves with the drag: measure in the overlay's coordinates.
                    const p = mapToItem(root, mouse.x, mouse.y)
                    const scale = Math.max(1e-9, root.pxScale)
                    const ddx = (p.x - grip.startX) / scale
                    const ddy = (p.y - grip.startY) / scale
                    root.didResize = true
                    if (grip.modelData.dx < 0) {
                        const nx = Math.min(grip.startCropX + ddx, grip.startCropX + grip.startCropW - 16)
                        root.cropX = nx
                        root.cropW = grip.startCropX + grip.startCropW - nx
                    } else if (grip.modelData.dx > 0) {
                        root.cropW = Math.max(16, grip.startCropW + ddx)
                    }
                    if (grip.modelData.dy < 0) {
                        const ny = Math.min(grip.startCropY + ddy, grip.startCropY + grip.startCropH - 16)
                        root.cropY = ny
                        root.cropH = grip.startCropY + grip.startCropH - ny
                    } else if (grip.modelData.dy > 0) {
                        root.cropH = Math.max(16, grip.startCropH + ddy)
                    }
                }
                // The wheel goes on to the navigation area, which zooms with Ctrl held.
                onWheel: function(wheel) { wheel.accepted = false }
            }
        }
    }

    Rectangle {
        id: cropHint
        objectName: "cropHint"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.spacingLg
        width: hintRow.width + Theme.spacing2xl
        height: hintRow.height + Theme.spacingLg
        radius: Theme.radiusSm
        color: Theme.scrimStrong
        border.width: Theme.borderWidth
        border.color: Theme.guideWeak
        opacity: root.hintDismissed ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.durationSlow; easing.type: Theme.easing } }

        Row {
            id: hintRow
            anchors.centerIn: parent
            spacing: Theme.spacingLg

            Text {
                objectName: "hintResize"
                text: qsTr("Drag the edges to reframe")
                color: root.didResize ? Theme.guideMedium : Theme.onMedia
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
            Text {
                text: "\u00B7"
                color: Theme.guideWeak
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
            Text {
                objectName: "hintZoom"
                text: qsTr("Ctrl + scroll to zoom")
                color: root.didZoom ? Theme.guideMedium : Theme.onMedia
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
            Text {
                text: "\u00B7"
                color: Theme.guideWeak
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
            Text {
                objectName: "hintPan"
                text: qsTr("Middle-drag to pan")
                color: root.didPan ? Theme.guideMedium : Theme.onMedia
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
        }
    }

    // Size, zoom and the three actions, under the frame but never outside the overlay.
    Row {
        id: readout
        objectName: "cropReadout"
        spacing: Theme.spacingMd
        x: Math.max(0, Math.min(root.width - width, root.frameX + (root.frameW - width) / 2))
        y: Math.max(0, Math.min(root.height - height, root.frameY + root.frameH + Theme.spacingMd))

        Rectangle {
            objectName: "sizeLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: sizeText.implicitWidth + Theme.spacingLg
            height: sizeText.implicitHeight + Theme.spacingSm
            radius: Theme.radiusSm
            color: Theme.scrimStrong
            border.width: Theme.borderWidth
            border.color: Theme.guideWeak

            Text {
                id: sizeText
                objectName: "sizeText"
                anchors.centerIn: parent
                text: root.outW + "\u00D7" + root.outH + "   " + Math.round(root.userZoom * 100) + "%"
                color: Theme.onMedia
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
        }

        ThemedButton {
            objectName: "fitViewButton"
            variant: "secondary"
            text: qsTr("Fit view")
            tooltip: qsTr("Recentre and reset zoom")
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            enabled: root.viewMoved
            onClicked: root.viewResetRequested()
        }
        ThemedButton {
            objectName: "resetCropButton"
            variant: "secondary"
            text: qsTr("Reset")
            tooltip: qsTr("Reset crop to the full video size")
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            enabled: root.changed
            onClicked: root.reset()
        }
        ThemedButton {
            objectName: "applyCropButton"
            variant: "primary"
            text: qsTr("Apply")
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            onClicked: root.apply()
        }
    }
}
