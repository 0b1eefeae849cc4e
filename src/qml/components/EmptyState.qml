import QtQuick
import Ornik

// The block for an empty list, tab or timeline: an icon tile, a title, a hint and an optional action
// button, stacked in a column at most 260 wide, centred horizontally and starting at the top. Vertical
// placement is the caller's: the height comes from the column. Items declared inside an EmptyState
// become children of this root, not of the column.
Item {
    id: root

    property string glyph: Theme.icons.info
    property string title: ""
    property string hint: ""
    property string actionText: ""
    property string actionVariant: "secondary"
    // Drops the icon tile, for small panes.
    property bool compact: false

    signal actionTriggered()

    readonly property real _columnMaxWidth: 260

    implicitWidth: parent ? Math.min(_columnMaxWidth, parent.width) : _columnMaxWidth
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.height
    height: column.height

    // Hidden parts, and parts 0 wide or high, take neither room nor spacing.
    Column {
        id: column
        objectName: "column"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root._columnMaxWidth)
        spacing: Theme.spacingLg

        Rectangle {
            objectName: "tile"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !root.compact
            width: 48
            height: 48
            radius: Theme.radiusMd
            color: Theme.panelAccent

            IconGlyph {
                objectName: "tileGlyph"
                anchors.centerIn: parent
                glyph: root.glyph
                iconSize: Theme.iconSizeXl
                iconColor: Theme.mutedForeground
            }
        }

        Text {
            objectName: "title"
            visible: root.title !== ""
            width: column.width
            text: root.title
            color: Theme.panelForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Text {
            objectName: "hint"
            visible: root.hint !== ""
            width: column.width
            text: root.hint
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        ThemedButton {
            objectName: "action"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.actionText !== ""
            text: root.actionText
            variant: root.actionVariant
            onClicked: root.actionTriggered()
        }
    }
}
