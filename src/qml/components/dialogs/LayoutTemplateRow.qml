import QtQuick
import QtQuick.Controls.Basic
import Ornik

// One template of the layout chooser's list: brand mark, label and aspect text on the left, the
// template's own aspect drawn as a small outline on the right. `highlighted` is the owner's choice;
// pressing or focusing the row changes nothing in its look.
ItemDelegate {
    id: row

    // { id, category, label, detail, aspect, icon }
    required property var modelData

    // Outline of the aspect mark (px), by the template's aspect; any unknown text is drawn 16:9.
    readonly property real aw: modelData.aspect === "9:16" ? 12 : modelData.aspect === "4:5" ? 16
                             : modelData.aspect === "1:1" ? 20 : 26
    readonly property real ah: modelData.aspect === "9:16" ? 22 : modelData.aspect === "4:5" ? 20
                             : modelData.aspect === "1:1" ? 20 : 15
    readonly property color _fg: highlighted ? Theme.panelSecondaryForeground : Theme.panelForeground

    objectName: "templateRow_" + modelData.id
    text: modelData.label
    height: 44
    implicitHeight: 44
    hoverEnabled: true
    padding: 0
    leftPadding: 10
    rightPadding: 10

    background: Rectangle {
        objectName: "rowBackground"
        color: row.highlighted ? Theme.panelSecondaryBg : row.hovered ? Theme.popoverHover : "transparent"
    }

    contentItem: Item {
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            IconGlyph {
                objectName: "rowIcon"
                anchors.verticalCenter: parent.verticalCenter
                glyph: row.modelData.icon || ""
                iconSize: 18
                iconColor: row._fg
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                Text {
                    objectName: "rowLabel"
                    text: row.modelData.label
                    color: row._fg
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeSm)
                    font.weight: Font.Medium
                }

                Text {
                    objectName: "rowDetail"
                    text: row.modelData.detail
                    color: Theme.mutedForeground
                    font.family: Theme.monoFontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }
            }
        }

        Item {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28

            Rectangle {
                objectName: "aspectMark"
                anchors.centerIn: parent
                width: row.aw
                height: row.ah
                radius: 2
                color: "transparent"
                border.width: Theme.borderWidth
                border.color: row.highlighted ? Theme.primary : Theme.panelBorder
            }
        }
    }
}
