import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The check box: an 18 × 18 box that fills with the accent and shows a check mark, an optional label
// to its right and an optional tooltip. The caller binds `checked` and stores the user's choice in
// onToggled. Only two states are drawn; the partially checked state has no look.
CheckBox {
    id: root

    property string tooltip: ""

    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeXs)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    spacing: Theme.spacingLg

    // The box stays at the left and the label to its right, also for right-to-left text.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Accessible.role: Accessible.CheckBox
    Accessible.name: text !== "" ? text : tooltip

    // Space presses the box while the keyboard gave it the focus; after a click it goes to the window.
    Keys.onShortcutOverride: (event) => event.accepted = KeyboardFocus.keepsSpace(root, event)

    // The mark and the ring are children of the box and dim with it. The box has no pressed look.
    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: root.leftPadding
        y: root.height / 2 - height / 2
        radius: Theme.radiusXs
        color: root.checked ? Theme.primary : root.hovered ? Theme.popoverHover : Theme.panelAccent
        border.width: Theme.borderWidth
        border.color: root.checked ? Theme.primary : Theme.panelBorder
        opacity: root.enabled ? 1 : 0.5

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        // Shown only while checked, so it fades in and disappears at once.
        IconGlyph {
            objectName: "checkMark"
            anchors.centerIn: parent
            glyph: Theme.icons.check
            iconSize: Theme.iconSizeSm
            iconColor: Theme.primaryForeground
            visible: root.checked
            opacity: root.checked ? 1 : 0

            Behavior on opacity {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }
        }

        FocusRing {
            objectName: "focusRing"
            anchors.margins: -Theme.borderWidthFocus
            radius: Theme.radiusSm
            visible: root.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        text: root.text
        font: root.font
        color: Theme.panelForeground
        opacity: root.enabled ? 1 : 0.5
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    ThemedToolTip {
        text: root.tooltip
        visible: root.tooltip !== "" && (root.hovered || root.visualFocus)
    }

    PointerArea {
        objectName: "pointerArea"
        pointing: root.enabled
    }
}
