import QtQuick
import QtQuick.Dialogs
import Ornik

// One colour: a 24 px swatch that opens the colour dialog and a 92 px hex field. A colour is reported
// only on commit (a valid hex text when editing finishes, or an accepted dialog) through `edited`, once,
// and only when it differs from `hex`; the field never writes `hex` and follows it only while it lacks
// active focus.
Row {
    id: root

    // "#RRGGBB" or "#AARRGGBB".
    property string hex: "#ffffffff"
    property string tooltip: qsTr("Choose colour")
    // Whose colour `hex` is (a clip's id). When it changes, the field shows `hex` again unless it is
    // being typed in, so a text typed for one clip does not stay for another of the same colour.
    property string subject: ""

    signal edited(string value)

    // "#aarrggbb" in lower case, each channel rounded to the nearest of 0..255.
    function _toHex(c) {
        const channel = (fraction) => {
            const n = Math.min(255, Math.max(0, Math.floor(fraction * 255 + 0.5)))
            return (n < 16 ? "0" : "") + n.toString(16)
        }
        return "#" + channel(c.a) + channel(c.r) + channel(c.g) + channel(c.b)
    }

    // The text the field last sent, cleared when `hex` changes: Enter and the focus loss after it finish
    // one edit, which is reported once even when the user of the field did not store it.
    property string _sent: ""

    // Emits `value` unless it is the colour shown; true when emitted.
    function _commit(value) {
        if (Qt.colorEqual(value, root.hex))
            return false
        root.edited(value)
        return true
    }

    function _showHex() {
        _sent = ""
        if (!hexField.activeFocus)
            hexField.text = hex
    }

    spacing: 6

    // Takes no keyboard focus: Tab goes to the hex field.
    Rectangle {
        objectName: "swatch"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.spacing3xl
        height: Theme.spacing3xl
        radius: Theme.radiusSm
        color: root.hex
        border.width: swatchMouse.containsMouse ? Theme.borderWidthFocus : Theme.borderWidth
        border.color: swatchMouse.containsMouse ? Theme.primary : Theme.panelBorder

        Behavior on border.color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        // Opens the dialog on the committed colour, not on text typed but not yet committed.
        MouseArea {
            id: swatchMouse
            objectName: "swatchMouse"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                colorDialog.selectedColor = root.hex
                colorDialog.open()
            }
        }

        ThemedToolTip {
            text: root.tooltip
            visible: root.tooltip !== "" && swatchMouse.containsMouse
        }
    }

    ThemedTextField {
        id: hexField
        objectName: "hexField"

        readonly property bool validHex: /^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(text)

        width: 92
        color: Theme.panelForeground
        font.family: Theme.monoFontFamily
        font.pixelSize: Math.floor(Theme.fontSizeSm)
        errorText: text === "" || validHex ? "" : qsTr("Enter a color like #FF0000")

        Component.onCompleted: text = root.hex
        // Emitted exactly as typed.
        onEditingFinished: {
            const value = text
            if (!validHex || (root._sent !== "" && Qt.colorEqual(value, root._sent)))
                return
            if (root._commit(value))
                root._sent = value
        }
    }

    Connections {
        target: root
        function onHexChanged() { root._showHex() }
        function onSubjectChanged() { root._showHex() }
    }

    ColorDialog {
        id: colorDialog
        objectName: "colorDialog"
        title: qsTr("Select Color")
        onAccepted: root._commit(root._toHex(selectedColor))
    }
}
