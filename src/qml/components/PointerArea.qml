import QtQuick

// Laid over a clickable control: takes no button (presses reach the control), shows the pointing hand
// while `pointing` (the arrow otherwise) and passes every wheel event on to an enclosing view.
MouseArea {
    property bool pointing: true

    anchors.fill: parent
    acceptedButtons: Qt.NoButton
    cursorShape: pointing ? Qt.PointingHandCursor : Qt.ArrowCursor
    onWheel: (wheel) => { wheel.accepted = false }
}
