import QtQuick
import Ornik

// One on/off glyph of a track header: the glyph, its colour and its tooltip show the current state; a
// left click on the glyph or the 4 px around it emits `clicked`. The owner decides what a click does.
IconGlyph {
    id: toggle

    property bool on: false
    property string glyphOff: ""
    property string glyphOn: ""
    property color activeColor: Theme.destructive
    property string tooltipOff: ""
    property string tooltipOn: ""
    readonly property bool hovered: hitArea.containsMouse

    signal clicked()

    iconSize: Theme.iconSizeBase
    glyph: on ? glyphOn : glyphOff
    iconColor: on ? activeColor : Theme.mutedForeground

    MouseArea {
        id: hitArea
        objectName: "hitArea"
        anchors.fill: parent
        anchors.margins: -4
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: toggle.clicked()
    }

    ThemedToolTip {
        objectName: "toolTip"
        visible: hitArea.containsMouse
        text: toggle.on ? toggle.tooltipOn : toggle.tooltipOff
    }
}
