import QtQuick
import Ornik

// A text clip's content as sharp screen text, styled from its text style map; every measure of the
// style is in canvas pixels and scales by `styleScale`. Without a style: white, centred, wrapped.
Text {
    id: vectorText

    // The clip's textStyle map, or null.
    property var textStyle: null
    // Screen pixels per canvas pixel (the vertical factor).
    property real styleScale: 1

    readonly property bool hasStyle: textStyle !== null && textStyle !== undefined
    readonly property real boxPadding: hasStyle && textStyle.boxEnabled === true
                                       ? Math.max(0, (textStyle.boxPadding || 0) * styleScale) : 0

    renderType: Text.NativeRendering
    textFormat: Text.PlainText
    color: hasStyle && textStyle.color !== undefined ? textStyle.color : "white"
    font.family: hasStyle && textStyle.fontFamily ? textStyle.fontFamily : Theme.fontFamily
    font.pixelSize: hasStyle ? Math.max(1, Math.round((textStyle.pixelSize || 0) * styleScale)) : 16
    font.weight: hasStyle && textStyle.fontWeight ? textStyle.fontWeight : Font.Normal
    font.italic: hasStyle && textStyle.italic === true
    font.letterSpacing: hasStyle ? (textStyle.letterSpacing || 0) * styleScale : 0
    wrapMode: hasStyle && textStyle.wordWrap === false ? Text.NoWrap : Text.WordWrap
    horizontalAlignment: {
        const align = hasStyle ? textStyle.align : ""
        return align === "left" ? Text.AlignLeft : align === "right" ? Text.AlignRight : Text.AlignHCenter
    }
    verticalAlignment: {
        const align = hasStyle ? textStyle.valign : ""
        return align === "top" ? Text.AlignTop : align === "bottom" ? Text.AlignBottom : Text.AlignVCenter
    }
    padding: boxPadding
}
