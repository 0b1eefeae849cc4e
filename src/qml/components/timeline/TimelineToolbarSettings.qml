import QtQuick
import Ornik

// The timeline toolbar's right group: snapping and ripple, which follow and write EditorState, and the
// zoom buttons, slider and label, which follow and write the geometry's zoom.
Row {
    id: settings

    // The timeline's zoom (read and written) and its limits.
    property TimelineGeometry geometry: null

    readonly property real _zoom: geometry ? geometry.zoom : 1
    readonly property real _minZoom: geometry ? geometry.minZoom : Theme.timelineZoomMin
    readonly property real _maxZoom: geometry ? geometry.maxZoom : 40

    spacing: Theme.spacingSm

    TimelineToolbarButton {
        objectName: "magnetButton"
        glyph: Theme.icons.magnet
        tooltip: qsTr("Toggle snapping")
        active: EditorState.snapEnabled
        onClicked: EditorState.snapEnabled = !EditorState.snapEnabled
    }
    TimelineToolbarButton {
        objectName: "rippleButton"
        glyph: Theme.icons.foldHorizontal
        tooltip: qsTr("Close gaps when trimming: a trim or a new start moves the later clips on its track by as much")
        active: EditorState.rippleEnabled
        onClicked: EditorState.rippleEnabled = !EditorState.rippleEnabled
    }

    TimelineToolbarSeparator {}

    TimelineToolbarButton {
        objectName: "zoomOutButton"
        glyph: Theme.icons.zoomOut
        tooltip: qsTr("Zoom out")
        onClicked: settings.geometry.zoom = Math.max(settings._minZoom, settings._zoom / 1.5)
    }

    // Logarithmic: value v stands for zoom minZoom x (maxZoom / minZoom)^v. The value stays bound
    // to the zoom, so it follows every writer of it; a user move writes the zoom back.
    ThemedSlider {
        id: zoomSlider
        objectName: "zoomSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: 112
        from: 0
        to: 1
        value: Math.log(settings._zoom / settings._minZoom) / Math.log(settings._maxZoom / settings._minZoom)
        valueFormatter: (v) => qsTr("Zoom %1×").arg(settings._zoom.toFixed(2))
        onMoved: settings.geometry.zoom = settings._minZoom * Math.pow(settings._maxZoom / settings._minZoom, value)
    }

    Text {
        objectName: "zoomLabel"
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        horizontalAlignment: Text.AlignHCenter
        text: settings._zoom.toFixed(2) + "×"
        color: Theme.mutedForeground
        font.family: Theme.monoFontFamily
        font.pixelSize: Math.floor(Theme.fontSizeTick)

        MouseArea {
            id: zoomLabelMouse
            objectName: "zoomLabelMouse"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: settings.geometry.zoom = 1.0
        }

        ThemedToolTip {
            objectName: "zoomLabelToolTip"
            text: qsTr("Zoom level — click to reset to 1×. Ctrl+wheel over the timeline also zooms.")
            visible: zoomLabelMouse.containsMouse
        }
    }

    TimelineToolbarButton {
        objectName: "zoomInButton"
        glyph: Theme.icons.zoomIn
        tooltip: qsTr("Zoom in")
        onClicked: settings.geometry.zoom = Math.min(settings._maxZoom, settings._zoom * 1.5)
    }
}
