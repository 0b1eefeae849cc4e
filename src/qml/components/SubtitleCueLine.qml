import QtQuick
import Ornik

// One line of the subtitle editor's cue list: the cue's times and caption, lit while the cue is on
// screen at the playhead and filled while it is the cue being edited. A click selects the cue; the
// delete button removes it and, under the selected line, the insertion row adds a cue after it.
Item {
    id: cueDelegate

    required property int index
    required property var modelData
    required property SubtitleEditorState cueState

    readonly property bool isActive: index === cueState.activeCueIndex
    readonly property bool isSelected: index === cueState.selectedCueIndex

    objectName: "cueLine_" + index
    width: ListView.view ? ListView.view.width : 0
    height: card.height + (isSelected ? 30 : 0)

    Rectangle {
        id: card
        objectName: "card"
        width: parent.width
        height: lineCol.implicitHeight + 14
        radius: Theme.radiusMd
        color: cueDelegate.isSelected ? Theme.panelAccent : "transparent"
        border.width: cueDelegate.isSelected || cueDelegate.isActive ? 1 : 0
        border.color: cueDelegate.isActive ? Theme.clipSubtitle : Theme.panelBorder

        MouseArea {
            id: rowHover
            objectName: "rowHover"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: cueDelegate.cueState.selectCue(cueDelegate.index)
        }

        Column {
            id: lineCol
            x: 12
            y: 7
            width: card.width - 24 - deleteButton.width
            spacing: 2

            Text {
                objectName: "timeLine"
                width: parent.width
                text: cueDelegate.cueState.formatCueTime(cueDelegate.cueState.timelineTime(cueDelegate.modelData.start))
                      + "  →  " + cueDelegate.cueState.formatCueTime(cueDelegate.cueState.timelineTime(cueDelegate.modelData.end))
                color: Theme.mutedForeground
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                opacity: cueDelegate.isActive || cueDelegate.isSelected ? 0.9 : 0.4
            }

            Text {
                objectName: "caption"
                width: parent.width
                text: cueDelegate.modelData.text ? cueDelegate.modelData.text : qsTr("(empty)")
                font.italic: !cueDelegate.modelData.text
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(cueDelegate.isActive ? Theme.fontSizeBase : Theme.fontSizeSm)
                font.weight: cueDelegate.isActive ? Font.DemiBold : Font.Normal
                color: cueDelegate.isActive ? Theme.clipSubtitle
                                            : (cueDelegate.isSelected ? Theme.panelForeground : Theme.mutedForeground)
                opacity: cueDelegate.isActive ? 1.0 : (cueDelegate.isSelected ? 0.95 : 0.5)

                Behavior on opacity {
                    NumberAnimation { duration: 200 }
                }
                Behavior on color {
                    ColorAnimation { duration: 200 }
                }
            }
        }

        IconButton {
            id: deleteButton
            objectName: "deleteButton"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            glyph: Theme.icons.trash
            variant: "ghost"
            iconSize: Theme.iconSizeSm
            tooltip: qsTr("Delete this subtitle")
            opacity: rowHover.containsMouse || hovered || cueDelegate.isSelected || visualFocus ? 1 : 0
            enabled: opacity > 0
            onClicked: cueDelegate.cueState.removeCue(cueDelegate.index)

            Behavior on opacity {
                NumberAnimation { duration: Theme.durationFast }
            }
        }
    }

    Item {
        id: addRow
        objectName: "addRow"
        y: card.height
        width: parent.width
        height: 30
        visible: cueDelegate.isSelected

        IconButton {
            objectName: "insertButton"
            anchors.centerIn: parent
            glyph: Theme.icons.plus
            variant: "ghost"
            iconSize: Theme.iconSizeSm
            tooltip: qsTr("Add a subtitle after this one")
            onClicked: cueDelegate.cueState.insertCueAfter(cueDelegate.index)
        }
    }
}
