import QtQuick
import QtQuick.Shapes
import Ornik

// The outline of one built-in shape as the renderer draws it: the controller's path text on a
// 100-unit square, centred and scaled by the item's smaller side so the shape keeps its proportions.
Item {
    id: root

    required property string shapeKind
    readonly property real designSize: 100

    readonly property real _side: Math.min(width, height)

    Item {
        id: designSquare
        objectName: "shapeDesignSquare"
        width: root.designSize
        height: root.designSize
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        transformOrigin: Item.Center
        scale: root._side / root.designSize

        Shape {
            objectName: "shapeOutline"
            anchors.fill: parent
            antialiasing: true

            ShapePath {
                objectName: "shapePath"
                strokeColor: Theme.onMedia
                strokeWidth: 2
                fillColor: Theme.clipGraphic

                PathSvg {
                    objectName: "shapeSvg"
                    path: EditorState.shapeSvgPath(root.shapeKind)
                }
            }
        }
    }
}
