pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// Draws the Toasts queue as a stack of cards at the bottom centre of its parent, oldest on top. It
// takes no input of its own: presses, clicks and wheel events anywhere but on a dismiss button reach
// the items beneath.
Item {
    id: root

    anchors.fill: parent
    z: 1000

    function _accent(severity) {
        if (severity === "error")
            return Theme.destructive
        if (severity === "warning")
            return Theme.warning
        if (severity === "success")
            return Theme.constructive
        return Theme.primary
    }

    function _glyph(severity) {
        if (severity === "error")
            return Theme.icons.error
        if (severity === "warning")
            return Theme.icons.warning
        if (severity === "success")
            return Theme.icons.success
        return Theme.icons.info
    }

    Column {
        id: stack
        objectName: "toastColumn"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacing3xl
        spacing: Theme.spacingLg
        // Clamped for the first layout pass, where the host is 0 wide.
        width: Math.max(0, Math.min(460, root.width - 2 * Theme.spacing3xl))

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationBase; easing.type: Theme.easing }
        }
        move: Transition {
            NumberAnimation { property: "y"; duration: Theme.durationBase; easing.type: Theme.easing }
        }

        Repeater {
            model: Toasts.model

            delegate: Rectangle {
                id: toast

                required property int index
                required property int toastId
                required property string severity
                required property string message
                required property int repeats
                required property int timeout

                objectName: "toast" + toastId
                width: stack.width
                height: toastRow.implicitHeight + 2 * Theme.spacingXl
                radius: Theme.radiusMd
                color: Theme.panelBackground
                border.width: Theme.borderWidth
                border.color: Theme.panelBorder

                Rectangle {
                    objectName: "accentBar"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: 3
                    radius: Theme.radiusMd
                    color: root._accent(toast.severity)
                }

                Row {
                    id: toastRow
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingXl + Theme.spacingSm
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingLg
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spacingMd

                    IconGlyph {
                        objectName: "toastGlyph"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: root._glyph(toast.severity)
                        iconSize: Theme.iconSizeBase
                        iconColor: root._accent(toast.severity)
                    }

                    Text {
                        objectName: "toastText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: toastRow.width - 2 * toastRow.spacing - Theme.iconSizeBase - dismissButton.width
                        // The repeat count goes in first: a "%1" inside the message stays as written.
                        text: toast.repeats > 1
                              ? qsTr("%1  (×%2)").replace("%2", String(toast.repeats)).replace("%1", () => toast.message)
                              : toast.message
                        // Controller messages name files; they are never read as markup.
                        textFormat: Text.PlainText
                        color: Theme.panelForeground
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeSm)
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }

                    IconButton {
                        id: dismissButton
                        objectName: "dismissButton"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Theme.icons.x
                        iconSize: Theme.iconSizeMd
                        variant: "ghost"
                        tooltip: qsTr("Dismiss")
                        onClicked: Toasts.dismiss(toast.toastId)
                    }
                }

                Timer {
                    running: toast.timeout > 0
                    interval: Math.max(1, toast.timeout)
                    onTriggered: Toasts.dismiss(toast.toastId)
                }

                HoverHandler {
                    id: toastHover
                }

                ThemedToolTip {
                    objectName: "toastToolTip"
                    text: toast.message
                    visible: toastHover.hovered && toast.message.length > 120
                }
            }
        }
    }
}
