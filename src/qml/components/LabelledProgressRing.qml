import QtQuick
import Ornik

// The large progress ring with its percentage in the middle (hidden while indeterminate). The caller
// may widen it; ring and text stay centred at the height `ringSize`.
Item {
    id: root

    property real value: 0
    property bool indeterminate: false
    property real ringSize: 100
    property real strokeWidth: 7
    // Whether value changes sweep (CircularProgress.eased).
    property bool eased: true

    implicitWidth: ringSize
    implicitHeight: ringSize
    height: ringSize

    CircularProgress {
        objectName: "ring"
        anchors.centerIn: parent
        size: root.ringSize
        strokeWidth: root.strokeWidth
        value: root.value
        indeterminate: root.indeterminate
        eased: root.eased
    }

    // From the caller's value itself, neither clamped nor eased; halves round upwards.
    ThemedLabel {
        objectName: "percentage"
        anchors.centerIn: parent
        tone: "default"
        size: "base"
        text: Math.round(root.value * 100) + "%"
        visible: !root.indeterminate
    }
}
