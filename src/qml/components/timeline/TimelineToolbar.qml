import QtQuick
import Ornik

// The strip across the top of the timeline panel: playback, time readout, tools, clip actions,
// bookmark and undo on the left; snapping, ripple and zoom on the right; the scene badge between them
// where it fits. It keeps no state: each control shows what EditorState, the geometry or the panel's
// tool holds and makes one call of EditorState, one write of the zoom or one tool request.
Item {
    id: toolbar

    // The timeline's zoom (read and written), its limits and time format.
    property TimelineGeometry geometry: null
    // The panel's current tool; a control asks for another through toolRequested.
    property string tool: ""
    signal toolRequested(string tool)

    implicitHeight: Theme.timelineToolbarHeight
    height: Theme.timelineToolbarHeight

    Rectangle {
        objectName: "bottomRule"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.panelBorder
    }

    TimelineToolbarEditControls {
        id: leftControls
        objectName: "leftControls"
        x: Theme.spacingLg
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, rightControls.x - x - Theme.spacingLg)
        geometry: toolbar.geometry
        tool: toolbar.tool
        onToolRequested: (tool) => toolbar.toolRequested(tool)
    }

    // Placed against the left group's items, whatever its clipped width.
    TimelineToolbarSceneBadge {
        objectName: "sceneBadge"
        anchors.verticalCenter: parent.verticalCenter
        toolbarWidth: toolbar.width
        itemsEnd: leftControls.x + leftControls.implicitWidth
        groupStart: rightControls.x
    }

    TimelineToolbarSettings {
        id: rightControls
        objectName: "rightControls"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingLg
        anchors.verticalCenter: parent.verticalCenter
        geometry: toolbar.geometry
    }
}
