pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ornik

// The modal frame of every dialog the interface draws: centred on the overlay and clamped to its width,
// a 44 px title bar, the caller's content, a 56 px footer with the reject and accept buttons, Return and
// Enter accepting while open, focus moved in on open, a scale-and-fade entrance. The caller handles
// `accepted` and `rejected`. The title bar and the footer are made as the dialog first shows: a window
// holds many dialogs that a session never opens.
Dialog {
    id: control

    // Set as the dialog first shows; never set back.
    property bool _framed: false
    // The footer's accept button, once the footer is made.
    property Item _acceptButton: null

    onAboutToShow: {
        _framed = true
        // A tooltip shown before opening would stay over the popup.
        ToolTips.hideAll()
    }

    property string acceptText: qsTr("OK")
    property string rejectText: qsTr("Cancel")
    property bool showFooter: true
    property bool showAccept: true
    property bool showReject: true
    property string acceptVariant: "primary"
    property string rejectVariant: "secondary"
    property real preferredWidth: Theme.dialogWidthMd
    property bool acceptOnReturn: true
    // False greys the accept button out; Return and Enter then accept nothing.
    property bool acceptEnabled: true

    modal: true
    anchors.centerIn: T.Overlay.overlay
    standardButtons: Dialog.NoButton
    padding: Theme.spacing2xl
    width: Math.min(preferredWidth, (T.Overlay.overlay ? T.Overlay.overlay.width : preferredWidth) - Theme.dialogMargin)

    // The frame's handler runs before a caller's, so a caller that moves the focus wins. With focus
    // inside, Escape reaches the close policy at once.
    onOpened: {
        if (showAccept && _acceptButton)
            _acceptButton.forceActiveFocus()
        else
            forceActiveFocus()
    }

    background: Rectangle {
        color: Theme.panelBackground
        border.width: Theme.borderWidth
        border.color: Theme.panelBorder
        radius: Theme.radiusMd

        // Held by the background, which the caller never replaces. Live only while the dialog is
        // visible, so closed dialogs never compete for the key.
        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: control.visible && control.acceptOnReturn && control.showAccept
                     && control._acceptButton !== null && control._acceptButton.enabled
            // A text or number field commits on focus loss; the shortcut takes Return before the field
            // sees it, so the focus leaves the content first and the caller's handler sees the commit.
            onActivated: {
                control._acceptButton.forceActiveFocus()
                control.accept()
            }
        }
    }

    header: titleBarPart.item as Item
    footer: footerPart.item as Item

    LazyItem {
        id: titleBarPart
        parentItem: control.background
        active: control._framed

        Item {
            objectName: "titleBar"
            implicitHeight: control.title !== "" ? 44 : 0
            visible: control.title !== ""

            Text {
                objectName: "titleText"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.spacing2xl
                anchors.rightMargin: Theme.spacing2xl
                anchors.verticalCenter: parent.verticalCenter
                text: control.title
                color: Theme.panelForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeBase)
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: Theme.borderWidth
                color: Theme.panelBorder
            }
        }
    }

    LazyItem {
        id: footerPart
        parentItem: control.background
        active: control._framed

        Item {
            objectName: "footer"
            implicitHeight: control.showFooter ? 56 : 0
            visible: control.showFooter

            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: Theme.borderWidth
                color: Theme.panelBorder
            }

            // A hidden button takes no room; the accept button is always the rightmost.
            Row {
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacing2xl
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacingLg

                ThemedButton {
                    id: rejectButton
                    objectName: "rejectButton"
                    height: Theme.controlHeight
                    text: control.rejectText
                    variant: control.rejectVariant
                    visible: control.showReject
                    onClicked: control.reject()
                }

                ThemedButton {
                    id: acceptButton
                    objectName: "acceptButton"
                    height: Theme.controlHeight
                    text: control.acceptText
                    variant: control.acceptVariant
                    visible: control.showAccept
                    enabled: control.acceptEnabled
                    onClicked: control.accept()
                    Component.onCompleted: control._acceptButton = acceptButton
                }
            }
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationBase; easing.type: Theme.easing }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: Theme.durationBase; easing.type: Theme.easing }
        }
    }
    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.durationFast; easing.type: Theme.easing }
            NumberAnimation { property: "scale"; from: 1; to: 0.96; duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }
}
