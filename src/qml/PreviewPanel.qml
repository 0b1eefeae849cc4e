pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The preview panel: the composed frame at the playhead on a letterboxed canvas, with guides, the
// no-frame note, the full-screen scrub bar and the toolbar; hosts the transform and crop tools. It owns
// the canvas geometry (the `viewport` item) and feeds the playback engine: render size, frame requests
// and the texture of every new frame. The window performs the full-screen switch the panel requests.
PanelFrame {
    id: panel

    readonly property real currentSeconds: EditorState.playheadSeconds
    readonly property real durationSeconds: EditorState.durationSeconds
    readonly property bool playing: EditorState.playing
    property bool previewFullscreen: false
    readonly property int projectFps: EditorState.canvasFps > 0 ? EditorState.canvasFps : 30

    signal fullscreenRequested()

    // HH:MM:SS:FF at the project's frame rate, the frame count rounded halves up; hours keep every digit.
    function formatTimecode(seconds) {
        const fps = projectFps
        const totalFrames = Math.round(seconds * fps)
        const pad = (n) => String(n).padStart(2, "0")
        return [Math.floor(totalFrames / (fps * 3600)),
                Math.floor(totalFrames / (fps * 60)) % 60,
                Math.floor(totalFrames / fps) % 60,
                totalFrames % fps].map(pad).join(":")
    }

    Component.onCompleted: EditorState.playback.refreshFrame()

    Connections {
        target: EditorState

        function onPlayheadSecondsChanged() {
            if (!EditorState.playing)
                EditorState.playback.refreshFrame()
        }
        function onTracksChanged() {
            EditorState.playback.refreshFrame()
        }
        function onPlayingChanged() {
            if (!EditorState.playing)
                EditorState.playback.refreshFrame()
        }
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            id: viewportOuter
            objectName: "viewportOuter"
            width: parent.width
            height: Math.max(0, panel.height - toolbar.height - scrubBar.height)
            clip: true

            Item {
                id: viewport
                objectName: "viewport"

                // Project width / height.
                readonly property real aspect: {
                    const size = EditorState.canvasSize
                    return size.width > 0 && size.height > 0 ? size.width / size.height : 16 / 9
                }
                // true: Fit (the whole picture), false: Fill (the picture covers the viewport).
                property bool fitMode: true
                property real cropZoom: EditorState.canvasCropMode ? 0.72 : 1.0
                property real userZoom: 1.0
                // Offset of the canvas centre from the viewport centre, in viewport pixels.
                property real panX: 0
                property real panY: 0
                // Fill keeps the project's aspect and covers the viewport, so the picture fills the canvas
                // and the tools, which map the project onto the canvas, lie exactly over it.
                readonly property real baseWidth: fitMode ? Math.min(width, height * aspect)
                                                          : Math.max(width, height * aspect)
                readonly property real baseHeight: baseWidth / aspect
                readonly property real fitWidth: baseWidth * cropZoom * userZoom
                readonly property real fitHeight: baseHeight * cropZoom * userZoom

                function resetView() {
                    userZoom = 1.0
                    panX = 0
                    panY = 0
                }

                // Zooms by `factor` about the viewport point (mx, my), keeping the canvas point under it in
                // place; the zoom stays within 0.25 to 12 and nothing changes at a limit.
                function zoomAt(mx, my, factor) {
                    const next = Math.min(12.0, Math.max(0.25, userZoom * factor))
                    if (next === userZoom)
                        return
                    const w = fitWidth
                    const h = fitHeight
                    const fx = w > 0 ? (mx - ((width - w) / 2 + panX)) / w : 0.5
                    const fy = h > 0 ? (my - ((height - h) / 2 + panY)) / h : 0.5
                    const nw = baseWidth * cropZoom * next
                    const nh = baseHeight * cropZoom * next
                    userZoom = next
                    panX = (mx - fx * nw) - (width - nw) / 2
                    panY = (my - fy * nh) - (height - nh) / 2
                }

                anchors.fill: parent
                anchors.margins: Theme.spacingLg

                Behavior on cropZoom {
                    NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                }

                Rectangle {
                    id: canvasRect
                    objectName: "canvasRect"
                    width: viewport.fitWidth
                    height: viewport.fitHeight
                    x: (viewport.width - viewport.fitWidth) / 2 + viewport.panX
                    y: (viewport.height - viewport.fitHeight) / 2 + viewport.panY
                    color: Theme.overlayColor
                    border.color: Theme.border
                    border.width: Theme.borderWidth
                    clip: true

                    PreviewItem {
                        id: preview
                        objectName: "preview"

                        // Logical pixels rounded halves up; the engine ignores a repeated size. A preview
                        // not laid out yet sends none: the engine takes an unknown size as the project's.
                        function sendRenderSize() {
                            const w = Math.round(width)
                            const h = Math.round(height)
                            if (w > 0 && h > 0)
                                EditorState.playback.setPreviewRenderSize(w, h)
                        }

                        anchors.fill: parent
                        onWidthChanged: sendRenderSize()
                        onHeightChanged: sendRenderSize()
                        Component.onCompleted: sendRenderSize()
                    }

                    Item {
                        id: guides
                        objectName: "guides"

                        readonly property string type: EditorState.guideType

                        anchors.fill: parent
                        visible: EditorState.guidesEnabled

                        Repeater {
                            model: guides.type === "thirds" ? [1 / 3, 2 / 3] : guides.type === "crosshair" ? [0.5] : []
                            delegate: Item {
                                required property real modelData
                                anchors.fill: parent

                                Rectangle {
                                    x: guides.width * parent.modelData
                                    width: 1
                                    height: guides.height
                                    color: Theme.guideMedium
                                }
                                Rectangle {
                                    y: guides.height * parent.modelData
                                    width: guides.width
                                    height: 1
                                    color: Theme.guideMedium
                                }
                            }
                        }

                        Repeater {
                            model: guides.type === "safe" ? [{ inset: 0.05, colour: Theme.guideMedium },
                                                             { inset: 0.025, colour: Theme.guideWeak }] : []
                            delegate: Rectangle {
                                required property var modelData
                                x: guides.width * modelData.inset
                                y: guides.height * modelData.inset
                                width: guides.width * (1 - 2 * modelData.inset)
                                height: guides.height * (1 - 2 * modelData.inset)
                                color: "transparent"
                                border.width: 1
                                border.color: modelData.colour
                            }
                        }
                    }

                    Text {
                        id: noFrameNote
                        objectName: "noFrameNote"
                        anchors.centerIn: parent
                        // Chosen once, at creation: the audio clip lookup has no change signal.
                        text: {
                            const clip = EditorState.activeAudioClipAtPlayhead()
                            return clip && clip.path ? qsTr("Audio only") : qsTr("No clip at the current time")
                        }
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSizeSm
                        color: Theme.guideMedium
                        opacity: EditorState.playback.hasFrame ? 0 : 1
                        visible: opacity > 0

                        Behavior on opacity {
                            NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                        }
                    }

                    Connections {
                        target: EditorState.playback

                        function onCurrentFrameChanged() {
                            preview.textureSize = EditorState.playback.previewTextureSize
                            preview.textureId = EditorState.playback.previewTextureId
                        }
                    }
                }

                TransformOverlay {
                    id: transformOverlay
                    objectName: "transformOverlay"
                    x: canvasRect.x
                    y: canvasRect.y
                    width: canvasRect.width
                    height: canvasRect.height
                    z: 100
                    visible: !EditorState.playing && EditorState.canvasSize.width > 0 && !EditorState.canvasCropMode
                }

                CropOverlay {
                    id: cropOverlay
                    objectName: "cropOverlay"
                    anchors.fill: parent
                    z: 200
                    previewCanvas: canvasRect
                    viewZoom: viewport.userZoom
                    viewPanX: viewport.panX
                    viewPanY: viewport.panY
                    onViewPanRequested: (dx, dy) => {
                        viewport.panX += dx
                        viewport.panY += dy
                    }
                    onViewZoomRequested: (x, y, factor) => viewport.zoomAt(x, y, factor)
                    onViewResetRequested: viewport.resetView()
                    visible: EditorState.canvasCropMode
                    enabled: visible
                }
            }
        }

        Item {
            id: scrubBar
            objectName: "scrubBar"
            width: parent.width
            height: panel.previewFullscreen ? Theme.controlHeight : 0
            visible: panel.previewFullscreen

            ThemedSlider {
                id: scrubSlider
                objectName: "scrubSlider"
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.spacing2xl + Theme.spacingSm
                anchors.rightMargin: Theme.spacing2xl + Theme.spacingSm
                from: 0
                to: Math.max(0.001, panel.durationSeconds)
                valueFormatter: panel.formatTimecode
                onMoved: EditorState.playheadSeconds = value

                // Released only while pressed, so playback never fights the drag; no restore at the
                // press, which would make the handle jump to the value from before the binding.
                Binding {
                    target: scrubSlider
                    property: "value"
                    value: panel.currentSeconds
                    when: !scrubSlider.pressed
                    restoreMode: Binding.RestoreNone
                }
            }
        }

        PreviewToolbar {
            id: toolbar
            objectName: "toolbar"
            fitMode: viewport.fitMode
            previewFullscreen: panel.previewFullscreen
            playing: panel.playing
            projectFps: panel.projectFps
            currentTimecode: panel.formatTimecode(panel.currentSeconds)
            durationTimecode: panel.formatTimecode(panel.durationSeconds)
            onFullscreenRequested: panel.fullscreenRequested()
            onFitModeRequested: (fit) => viewport.fitMode = fit
        }
    }
}
