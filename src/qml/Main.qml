import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The application window: the editor header over the four panels in two nested split views, the
// full-screen preview and the toast host above everything.
ApplicationWindow {
    id: window

    property bool previewFullscreen: false
    property int _preFullscreenVisibility: Window.Windowed

    width: 1280
    height: 800
    minimumWidth: Math.floor(Theme.windowMinimumWidth)
    minimumHeight: Math.floor(Theme.windowMinimumHeight)
    visible: true
    title: "Quorbel Ornik"
    color: Theme.appBackground

    // Full screen collapses every panel around the preview and makes the window itself full screen;
    // leaving gives back the visibility the window had on entry.
    function togglePreviewFullscreen() {
        if (previewFullscreen) {
            previewFullscreen = false
            window.visibility = _preFullscreenVisibility
        } else {
            _preFullscreenVisibility = window.visibility
            previewFullscreen = true
            window.visibility = Window.FullScreen
        }
    }

    Shortcut {
        objectName: "fullscreenEscape"
        sequence: "Esc"
        enabled: window.previewFullscreen
        onActivated: window.togglePreviewFullscreen()
    }

    Column {
        anchors.fill: parent
        spacing: 0

        EditorHeader {
            id: editorHeader
            objectName: "editorHeader"
            width: parent.width
            visible: !window.previewFullscreen
        }

        Item {
            id: body
            objectName: "editorBody"
            width: parent.width
            // Never negative while the window is resized towards its minimum or first laid out.
            height: Math.max(0, parent.height - (window.previewFullscreen ? 0 : Theme.headerHeight))

            SplitView {
                id: outerSplit
                objectName: "outerSplit"

                readonly property real _margin: window.previewFullscreen ? 0 : Theme.pagePadding

                anchors.fill: parent
                anchors.leftMargin: _margin
                anchors.rightMargin: _margin
                anchors.bottomMargin: _margin
                orientation: Qt.Vertical
                spacing: Theme.panelGap
                handle: PanelSplitHandle {
                    id: outerHandle
                    objectName: "outerHandle"
                    split: outerSplit
                }

                // Sizes refer to outerSplit, not to the parent (the split's content item). Every fixed
                // minimum is capped by a fraction of the current size, so a first layout at size 0 is
                // consistent.
                SplitView {
                    id: innerSplit
                    objectName: "innerSplit"

                    SplitView.preferredHeight: window.previewFullscreen ? outerSplit.height : 0.5 * outerSplit.height
                    SplitView.minimumHeight: window.previewFullscreen ? outerSplit.height
                                                                      : Math.min(outerSplit.height, 0.3 * outerSplit.height)
                    SplitView.maximumHeight: window.previewFullscreen ? outerSplit.height
                                                                      : Math.max(SplitView.minimumHeight, 0.85 * outerSplit.height)
                    orientation: Qt.Horizontal
                    spacing: Theme.panelGap
                    handle: PanelSplitHandle {
                        objectName: "innerHandle"
                        split: innerSplit
                    }

                    AssetsPanel {
                        id: assetsPanel
                        objectName: "assetsPanel"
                        visible: !window.previewFullscreen
                        SplitView.preferredWidth: Math.max(0, 0.25 * innerSplit.width)
                        SplitView.minimumWidth: Math.min(200, Math.max(0, 0.2 * innerSplit.width))
                    }

                    PreviewPanel {
                        objectName: "previewPanel"
                        previewFullscreen: window.previewFullscreen
                        SplitView.fillWidth: true
                        SplitView.minimumWidth: Math.min(320, Math.max(0, 0.3 * innerSplit.width))
                        onFullscreenRequested: window.togglePreviewFullscreen()
                    }

                    PropertiesPanel {
                        id: propertiesPanel
                        objectName: "propertiesPanel"
                        visible: !window.previewFullscreen
                        SplitView.preferredWidth: Math.max(0, 0.25 * innerSplit.width)
                        SplitView.minimumWidth: Math.min(240, Math.max(0, 0.2 * innerSplit.width))
                        onBrowseEffectsRequested: assetsPanel.showTab("effects")
                        onBrowseAudioEffectsRequested: assetsPanel.showTab("sounds")
                    }
                }

                TimelinePanel {
                    id: timelinePanel
                    objectName: "timelinePanel"
                    visible: !window.previewFullscreen
                    propertiesTab: propertiesPanel.currentTabId
                    SplitView.preferredHeight: Math.max(0, 0.5 * outerSplit.height)
                    SplitView.minimumHeight: Math.min(140, Math.max(0, 0.2 * outerSplit.height))
                }
            }
        }
    }

    ToastHost {
        objectName: "toastHost"
    }
}
