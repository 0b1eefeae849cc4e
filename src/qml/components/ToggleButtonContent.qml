import QtQuick
import Ornik

// A toggle button's content: its glyph, or its label where it has none. Measured from implicit sizes
// only: the label is clamped against the button's laid-out width.
Item {
    id: content

    property string glyph: ""
    property real glyphSize: Theme.iconSizeMd
    property string text: ""
    property color foreground: Theme.panelForeground
    property bool dimmed: false
    property bool checked: false
    // The width the label may take at most.
    property real availableWidth: width

    implicitWidth: glyph !== "" ? glyphSize : label.implicitWidth
    implicitHeight: glyph !== "" ? glyphSize : label.implicitHeight

    IconGlyph {
        anchors.centerIn: parent
        visible: content.glyph !== ""
        glyph: content.glyph
        iconSize: content.glyphSize
        iconColor: content.foreground
        opacity: content.dimmed ? 0.5 : 1
    }

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.max(0, Math.min(implicitWidth, content.availableWidth))
        visible: content.glyph === ""
        text: content.text
        color: content.foreground
        opacity: content.dimmed ? 0.5 : 1
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        font.weight: content.checked ? Font.Medium : Font.Normal
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
}
