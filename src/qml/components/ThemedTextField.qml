import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The single-line text entry in the field chrome, in the monospace family. The caller judges the text
// and sets `errorText` (empty means valid): the border turns destructive and the message is drawn 2 px
// below the field's 30 px frame, inside the field's height, which grows by the message while it shows:
// what lies below moves down rather than under the message.
TextField {
    id: control

    property string errorText: ""
    readonly property bool hasError: errorText.length > 0

    color: Theme.panelForeground
    placeholderTextColor: Theme.mutedForeground
    font.family: Theme.monoFontFamily
    font.pixelSize: Math.floor(Theme.fontSizeSm)
    selectByMouse: true
    selectionColor: Theme.primary
    selectedTextColor: Theme.primaryForeground
    leftPadding: Theme.spacingLg
    rightPadding: Theme.spacingLg
    topPadding: Theme.spacingMd
    // The frame keeps its height; the message's room lies below it.
    readonly property real _messageRoom: hasError ? errorLabel.implicitHeight + Theme.spacingXs : 0
    bottomPadding: Theme.spacingMd + _messageRoom
    implicitHeight: Theme.controlHeight + _messageRoom
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.EditableText
    Accessible.description: errorText

    // Escape leaves the field, so the window's keys work again; the key goes on to a popup around
    // it, which closes.
    Keys.onEscapePressed: (event) => {
        event.accepted = false
        focus = false
    }

    // Error beats active focus beats hover beats rest.
    background: Rectangle {
        height: Theme.controlHeight
        radius: Theme.radiusSm
        color: Theme.panelAccent
        border.width: control.hasError || control.activeFocus ? Theme.borderWidthFocus
                    : control.hovered ? Theme.borderWidth : 0
        border.color: control.hasError ? Theme.destructive
                    : control.activeFocus ? Theme.focusRing : Theme.panelMuted

        Behavior on border.width {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }

    // Fades in; hidden at once (text and visibility together) when the error clears.
    Text {
        id: errorLabel
        objectName: "errorLabel"
        y: Theme.controlHeight + Theme.spacingXs
        width: control.width
        text: control.errorText
        visible: control.hasError
        opacity: visible ? 1 : 0
        color: Theme.destructive
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeTiny)
        wrapMode: Text.WordWrap

        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }
}
