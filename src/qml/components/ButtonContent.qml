import QtQuick
import Ornik

// A button's content: an optional glyph before one line of text, centred as a pair. The implicit
// width comes from implicit widths only: the label's laid-out width is clamped against this item, and
// measuring it here would close a loop.
Item {
    id: content

    property string glyph: ""
    property real glyphSize: Theme.iconSizeMd
    property string text: ""
    property font font
    property color foreground: Theme.panelForeground
    property bool dimmed: false

    readonly property real glyphSpace: glyph !== "" ? buttonGlyph.implicitWidth + row.spacing : 0

    implicitWidth: glyphSpace + label.implicitWidth
    implicitHeight: Math.max(label.implicitHeight, Theme.iconSizeBase)

    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(content.implicitWidth, content.width)
        spacing: Theme.spacingMd

        IconGlyph {
            id: buttonGlyph
            anchors.verticalCenter: parent.verticalCenter
            visible: content.glyph !== ""
            width: visible ? implicitWidth : 0
            glyph: content.glyph
            iconSize: content.glyphSize
            iconColor: content.foreground
            opacity: content.dimmed ? 0.5 : 1
        }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, content.width - content.glyphSpace))
            text: content.text
            font: content.font
            color: content.foreground
            opacity: content.dimmed ? 0.5 : 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
