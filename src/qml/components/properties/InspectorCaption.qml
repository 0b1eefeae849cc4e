import QtQuick
import Ornik

// A section caption of an inspector: muted, extra-small, as wide as its parent.
Text {
    width: parent ? parent.width : implicitWidth
    color: Theme.mutedForeground
    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeXs)
    wrapMode: Text.WordWrap
}
