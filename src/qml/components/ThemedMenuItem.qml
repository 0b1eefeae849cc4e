import QtQuick
import QtQuick.Controls.Basic
import Ornik

// One entry of a ThemedContextMenu: an optional icon (`icon.name` is a file name of the icon set) and
// one line of text. A hidden entry has height 0, so it leaves no gap in the menu.
MenuItem {
    id: control

    implicitHeight: visible ? Theme.controlHeightSm + Theme.spacingSm : 0
    height: implicitHeight
    hoverEnabled: true
    // The menu's arrow keys pass over entries that take no Tab focus: a hidden entry is never current,
    // so Return cannot trigger it. The entry with the focus keeps it until the focus moves on (its menu
    // closing hides it first), as Qt refuses to take Tab focus from the active focus item.
    activeFocusOnTab: visible || activeFocus

    contentItem: Row {
        leftPadding: Theme.spacingLg
        rightPadding: Theme.spacingLg
        spacing: Theme.spacingLg

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.icon.name !== ""
            width: visible ? implicitWidth : 0
            glyph: control.icon.name
            iconSize: Theme.iconSizeMd
            iconColor: control.enabled ? Theme.panelForeground : Theme.mutedForeground
            opacity: control.enabled ? 1 : 0.5
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            // What the row leaves after its padding and the glyph before this label.
            width: Math.max(0, Math.min(implicitWidth, control.availableWidth - 2 * Theme.spacingLg
                                        - (control.icon.name !== "" ? Theme.iconSizeMd + Theme.spacingLg : 0)))
            text: control.text
            color: Theme.panelForeground
            opacity: control.enabled ? 1 : 0.5
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: Theme.radiusXs
        color: control.highlighted && control.enabled ? Theme.panelAccent : "transparent"

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }

    PointerArea {
        objectName: "pointerArea"
        pointing: control.enabled
    }
}
