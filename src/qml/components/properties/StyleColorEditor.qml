import QtQuick
import Ornik

// A top-level colour key of the text style: a swatch that opens the inspector's shared colour dialog and
// a hex field. The field's text starts bound to the stored colour; the inspector's refresh takes it
// over. A valid text is written as typed on every finished edit (Enter or focus loss), also unchanged.
Row {
    id: editor

    // The inspector's style and patch functions, as it hands them to this editor.
    property TextStyleHost styleHost
    property string styleKey: ""
    // objectName of the hex field, the name the inspector's refresh finds it by.
    property string fieldName: ""
    property string tooltip: ""
    // objectName of the swatch's mouse area.
    property string swatchName: "swatchMouse"

    readonly property string hex: styleHost && styleHost.textStyle[styleKey] !== undefined
                                  ? String(styleHost.textStyle[styleKey]) : ""
    readonly property alias field: hexField

    spacing: 6

    Rectangle {
        objectName: "swatch"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.spacing3xl
        height: Theme.spacing3xl
        radius: Theme.radiusSm
        color: editor.hex
        border.width: swatchMouse.containsMouse ? Theme.borderWidthFocus : Theme.borderWidth
        border.color: swatchMouse.containsMouse ? Theme.primary : Theme.panelBorder

        Behavior on border.color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        MouseArea {
            id: swatchMouse
            objectName: editor.swatchName
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: editor.styleHost.openStyleColorDialog(editor.styleKey, editor.hex)
        }

        ThemedToolTip {
            text: editor.tooltip
            visible: editor.tooltip !== "" && swatchMouse.containsMouse
        }
    }

    ThemedTextField {
        id: hexField
        objectName: editor.fieldName

        readonly property bool validHex: /^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(text)

        width: 92
        color: Theme.panelForeground
        font.family: Theme.monoFontFamily
        font.pixelSize: Math.floor(Theme.fontSizeSm)
        text: editor.hex
        errorText: text === "" || validHex ? "" : qsTr("Enter a color like #FF0000")

        onEditingFinished: {
            if (validHex)
                editor.styleHost.setTextStyleKey(editor.styleKey, text)
        }
    }
}
