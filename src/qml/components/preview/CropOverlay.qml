import QtQuick
import Ornik

// The canvas crop tool over the preview viewport. Stand-in: holds the frame in project pixels and its
// place in viewport pixels, and draws nothing yet.
Item {
    // The preview panel's viewport (resetView, zoomAt, userZoom, panX, panY) and canvas rectangle.
    property var previewViewport: null
    property var previewCanvas: null

    readonly property int projW: { EditorState.tracks; return Math.max(1, EditorState.projectWidth()) }
    readonly property int projH: { EditorState.tracks; return Math.max(1, EditorState.projectHeight()) }
    // Viewport pixels per project pixel, for both axes.
    readonly property real pxScale: previewCanvas ? previewCanvas.width / projW : 1

    // The frame in project pixels, from the current canvas's top-left corner.
    property real cropX: 0
    property real cropY: 0
    property real cropW: projW
    property real cropH: projH
    readonly property int outW: Math.round(cropW)
    readonly property int outH: Math.round(cropH)
    readonly property bool changed: outW !== projW || outH !== projH || Math.round(cropX) !== 0 || Math.round(cropY) !== 0

    // The frame in viewport pixels.
    readonly property real frameX: (previewCanvas ? previewCanvas.x : 0) + cropX * pxScale
    readonly property real frameY: (previewCanvas ? previewCanvas.y : 0) + cropY * pxScale
    readonly property real frameW: cropW * pxScale
    readonly property real frameH: cropH * pxScale

    property bool didResize: false
    property bool didZoom: false
    property bool didPan: false
    property bool hintDismissed: false
}
