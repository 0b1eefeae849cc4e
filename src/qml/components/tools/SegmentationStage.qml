pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The cut-out session's frame with its preview mask and prompt markers, letterboxed in the frame's
// aspect ratio (16:9 until a frame is there). The fit rectangle is the one place that maps between the
// stage and normalised frame coordinates: a left click inside it adds an include point, a right click
// an exclude point; clicks on the bars around it are dropped.
Item {
    id: stage

    readonly property real frameW: EditorState.segmentFrameSize.width
    readonly property real frameH: EditorState.segmentFrameSize.height
    readonly property real aspect: frameH > 0 ? frameW / frameH : 16 / 9
    readonly property real fitW: Math.min(width, height * aspect)
    readonly property real fitH: fitW / aspect
    readonly property real fitX: (width - fitW) / 2
    readonly property real fitY: (height - fitH) / 2
    readonly property bool interactive: EditorState.segmentSessionActive && !EditorState.segmentEncoding
                                        && !EditorState.segmenting

    // The stage point (mx, my) in frame coordinates, or null outside the frame (its edges count as inside).
    function frameCoordinates(mx, my) {
        const nx = (mx - fitX) / fitW
        const ny = (my - fitY) / fitH
        if (!(nx >= 0 && nx <= 1 && ny >= 0 && ny <= 1))
            return null
        return Qt.point(nx, ny)
    }

    function pictureUrl(kind) {
        // Nothing to ask for until the session's frame has been decoded.
        return EditorState.segmentSessionActive && EditorState.segmentFrameSize.width > 0
               ? "image://segment/" + kind + "?rev=" + EditorState.segmentRevision : ""
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
        radius: Theme.radiusMd
    }

    Image {
        objectName: "frameImage"
        x: stage.fitX
        y: stage.fitY
        width: stage.fitW
        height: stage.fitH
        fillMode: Image.Stretch
        cache: false
        source: stage.pictureUrl("frame")
    }

    Image {
        objectName: "maskImage"
        x: stage.fitX
        y: stage.fitY
        width: stage.fitW
        height: stage.fitH
        fillMode: Image.Stretch
        cache: false
        opacity: 0.45
        source: stage.pictureUrl("mask")
    }

    MouseArea {
        objectName: "stageMouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        enabled: stage.interactive
        cursorShape: enabled ? Qt.CrossCursor : Qt.ArrowCursor
        onClicked: (mouse) => {
            const p = stage.frameCoordinates(mouse.x, mouse.y)
            if (p !== null)
                EditorState.addSegmentationPoint(p.x, p.y, mouse.button === Qt.LeftButton)
        }
    }

    Repeater {
        objectName: "markerRepeater"
        model: EditorState.segmentPoints

        SegmentMarker {
            fitX: stage.fitX
            fitY: stage.fitY
            fitW: stage.fitW
            fitH: stage.fitH
            interactive: !EditorState.segmenting
            onRemoveRequested: (index) => EditorState.removeSegmentationPoint(index)
        }
    }

    Rectangle {
        objectName: "encodingBox"
        anchors.centerIn: parent
        visible: EditorState.segmentEncoding
        radius: Theme.radiusMd
        color: Theme.scrimStrong
        width: encodingLabel.implicitWidth + Theme.spacingXl
        height: encodingLabel.implicitHeight + Theme.spacingLg

        ThemedLabel {
            id: encodingLabel

            objectName: "encodingLabel"
            anchors.centerIn: parent
            text: qsTr("Looking at this moment…")
        }
    }
}
