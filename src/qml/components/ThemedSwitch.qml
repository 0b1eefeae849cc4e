import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The on/off switch: a 36 × 20 track with a sliding knob at the left, an optional label to its right
// and an optional tooltip. The caller binds `checked` and stores the user's choice in onToggled.
Switch {
    id: root

    property string tooltip: ""

    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeXs)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    spacing: Theme.spacingLg

    // The track stays at the left and the label to its right, also for right-to-left text.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Accessible.role: Accessible.CheckBox
    Accessible.name: text !== "" ? text : tooltip

    // Space presses the switch while the keyboard gave it the focus; after a click it goes to the window.
    Keys.onShortcutOverride: (event) => event.accepted = KeyboardFocus.keepsSpace(root, event)

    // The knob and the ring are children of the track and dim with it.
    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 20
        x: root.leftPadding
        y: root.height / 2 - height / 2
        radius: height / 2
        color: root.checked ? Theme.primary : Theme.panelMuted
        border.width: Theme.borderWidth
        border.color: root.checked ? Theme.primary : Theme.panelBorder
        opacity: root.enabled ? 1 : 0.5

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        Rectangle {
            objectName: "knob"
            width: parent.height - 4
            height: width
            y: 2
            x: root.checked ? parent.width - width - 2 : 2
            radius: width / 2
            color: Theme.primaryForeground
            scale: root.down ? 0.9 : 1.0

            Behavior on x {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }
            Behavior on scale {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }
        }

        FocusRing {
            objectName: "focusRing"
            anchors.margins: -Theme.borderWidthFocus
            radius: height / 2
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
