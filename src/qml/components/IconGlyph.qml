import QtQuick
import Qt5Compat.GraphicalEffects
import Ornik

// One icon of the set, tinted to a single colour. The image is a white mask that only feeds the tint;
// it is decoded at twice its drawn size, whatever size the item is stretched to.
Item {
    id: root

    // File name of the icon without ".png" (a value of Theme.icons); empty shows nothing.
    property string glyph: ""
    property real iconSize: 16
    property color iconColor: Theme.mutedForeground

    implicitWidth: iconSize
    implicitHeight: iconSize

    Image {
        id: iconImage
        objectName: "iconImage"
        anchors.centerIn: parent
        width: root.iconSize
        height: root.iconSize
        source: root.glyph !== "" ? "qrc:/qt/qml/Ornik/resources/icons/" + root.glyph + ".png" : ""
        sourceSize.width: Math.ceil(2 * root.iconSize)
        sourceSize.height: Math.ceil(2 * root.iconSize)
        fillMode: Image.PreserveAspectFit
        visible: false
    }

    // Colour x mask alpha, premultiplied.
    ColorOverlay {
        anchors.fill: iconImage
        source: iconImage
        color: root.iconColor
    }
}
