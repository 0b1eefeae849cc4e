import QtQuick
import Ornik

// A field caption of the general tab: muted, extra-small, one line. With a `hint` it explains itself
// in a tool tip while the pointer is over it.
Text {
    id: caption

    property string hint: ""

    width: parent ? parent.width : implicitWidth
    color: Theme.mutedForeground
    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeXs)
    elide: Text.ElideRight

    HoverHandler {
        id: captionHover
        enabled: caption.hint !== ""
    }

    ThemedToolTip {
        objectName: "hintToolTip"
        text: caption.hint
        visible: caption.hint !== "" && captionHover.hovered
    }
}
