import QtQuick
import Ornik

// One built-in shape of the shapes page: a square tile with the shape's outline and its label below.
// A tap adds the shape at the playhead; a drag carries its id under "application/x-ornik-shape" for
// a timeline track to drop. The card itself never moves.
Column {
    id: card

    // One row of EditorState.builtinShapes().
    required property var modelData

    readonly property string shapeId: modelData && modelData.id !== undefined ? String(modelData.id) : ""
    readonly property string label: modelData && modelData.label !== undefined ? String(modelData.label) : shapeId
    readonly property bool hovered: shapeHover.hovered
    readonly property bool dragging: shapeDrag.active
    readonly property string _dragKey: "application/x-ornik-shape"

    objectName: "shapeCard_" + shapeId
    width: Theme.assetCardWidth
    spacing: Theme.spacingSm

    // The platform drag runs its own event loop until the drop; it starts on the turn after the
    // handler takes the pointer past the drag distance and ends by itself with the drop or cancel.
    function _startPlatformDrag() {
        if (shapeDrag.active && !Drag.active)
            Drag.active = true
    }

    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.keys: [_dragKey]
    Drag.mimeData: {
        const data = {}
        data[_dragKey] = shapeId
        return data
    }

    Rectangle {
        id: tile
        objectName: "shapeTile"
        width: Theme.assetCardWidth
        height: Theme.assetCardWidth
        radius: Theme.radiusSm
        color: card.hovered ? Theme.popoverHover : Theme.panelAccent

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        ShapePreview {
            objectName: "shapePreview"
            anchors.fill: parent
            anchors.margins: Theme.pagePadding
            shapeKind: card.shapeId
        }

        HoverHandler {
            id: shapeHover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            objectName: "shapeTap"
            acceptedButtons: Qt.LeftButton
            onTapped: EditorState.addShapeClip(card.shapeId, -1)
        }

        DragHandler {
            id: shapeDrag
            objectName: "shapeDrag"
            target: null
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active)
                    Qt.callLater(card._startPlatformDrag)
            }
        }

        ThemedToolTip {
            objectName: "shapeToolTip"
            visible: shapeHover.hovered
            text: qsTr("%1 — click to add, or drag to the timeline").arg(card.label)
        }
    }

    Text {
        objectName: "shapeLabel"
        width: Theme.assetCardWidth
        text: card.label
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeCard)
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
