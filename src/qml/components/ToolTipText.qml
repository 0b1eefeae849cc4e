import QtQuick
import Ornik

// A tooltip's plain text: up to `maxTextWidth` wide it keeps its own width; a longer text wraps into a
// column that wide, and a single word wider than that widens its line.
Item {
    id: content

    property string text: ""
    property real maxTextWidth: 260

    implicitWidth: Math.max(label.width, label.contentWidth)
    implicitHeight: label.implicitHeight

    Text {
        id: label
        width: Math.min(implicitWidth, content.maxTextWidth)
        text: content.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.panelForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }
}
