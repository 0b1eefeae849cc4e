import QtQuick
import Ornik

// The transport bar under the preview. Stand-in: takes the bar's size and draws no controls yet.
Item {
    // The owning preview panel and its viewport item; set once by the panel.
    property var panel
    property var previewViewport

    width: parent ? parent.width : 0
    height: Theme.previewToolbarPaddingTop + Theme.previewToolbarPaddingBottom + Theme.iconButtonSize
}
