import QtQuick
import Ornik

// A compact list of one engine setting: `model` holds the labels, `values` the engine's values in the
// same order. The shown entry follows `engineValue` (the first entry for a value not in `values`); a user
// choice, by pointer or keyboard, is only reported through `chosen` and comes back through `engineValue`.
ThemedComboBox {
    id: control

    property var values: []
    property string engineValue: ""

    signal chosen(string value)

    function _engineIndex() {
        return Math.max(0, values.indexOf(engineValue))
    }

    currentIndex: _engineIndex()
    implicitHeight: Theme.controlHeightSm
    leftPadding: Theme.spacingMd
    rightPadding: Theme.spacing2xl
    font.pixelSize: Math.floor(Theme.fontSizeXs)
    width: implicitContentWidth + leftPadding + rightPadding
    // The field fits the current entry only; the list is as wide as its longest entry needs.
    popup.width: Math.max(width, control.widestRowWidth + popup.leftPadding + popup.rightPadding)

    onActivated: (index) => {
        chosen(values[index])
        // The engine decides; an unchanged value leaves the index where the engine holds it.
        currentIndex = Qt.binding(() => control._engineIndex())
    }
}
