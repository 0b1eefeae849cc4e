import QtQuick
import Ornik

// Compact text of forms and dialogs: a tone picks the colour, a size the pixel size; it wraps at words
// once the owner gives it a width.
Text {
    // "default" for the panel's foreground; anything else is muted.
    property string tone: "muted"
    // "base", "sm"; anything else is extra small.
    property string size: "xs"

    color: tone === "default" ? Theme.panelForeground : Theme.mutedForeground
    font.family: Theme.fontFamily
    font.pixelSize: size === "base" ? Math.floor(Theme.fontSizeBase)
                  : size === "sm" ? Math.floor(Theme.fontSizeSm)
                  : Math.floor(Theme.fontSizeXs)
    wrapMode: Text.WordWrap
}
