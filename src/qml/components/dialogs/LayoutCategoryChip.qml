import QtQuick
import QtQuick.Controls.Basic
import Ornik

// One platform category of the layout chooser's strip: a brand mark and a label on a pill. The owner
// decides `selected`; a click only reports itself. A selected chip keeps its look under the pointer.
AbstractButton {
    id: control

    // { id, label, icon }
    required property var modelData
    property bool selected: false

    // First matching state wins: selected, pressed, hovered, rest.
    readonly property color _fill: selected ? Theme.panelSecondaryBg
                                 : down ? Theme.panelMuted
                                 : hovered ? Theme.popoverHover
                                 : Theme.panelAccent
    readonly property color _fg: selected ? Theme.panelSecondaryForeground : Theme.panelForeground

    objectName: "categoryChip_" + modelData.id
    text: modelData.label
    checkable: false
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitWidth: implicitContentWidth + 16
    implicitHeight: 32
    height: 32

    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: selected

    // Space presses the chip while the keyboard gave it the focus; after a click it goes to the window.
    Keys.onShortcutOverride: (event) => event.accepted = KeyboardFocus.keepsSpace(control, event)

    background: Rectangle {
        objectName: "chipBackground"
        radius: Theme.radiusSm
        color: control._fill
        border.width: Theme.borderWidth
        border.color: control.selected ? Theme.panelSecondaryBorder : Theme.panelBorder
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth

        Row {
            objectName: "catRow"
            anchors.centerIn: parent
            spacing: 6

            IconGlyph {
                objectName: "chipIcon"
                anchors.verticalCenter: parent.verticalCenter
                glyph: control.modelData.icon || ""
                iconSize: 14
                iconColor: control._fg
            }

            Text {
                objectName: "chipLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                color: control._fg
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                font.weight: control.selected ? Font.Medium : Font.Normal
            }
        }
    }

    PointerArea {}
}
