import QtQuick

// Tells its host, one turn later, that the keyboard focus has left an item inside `scope`. The host then
// copies the stored values into its fields again, so a field the focus has left shows what was stored,
// also when its last commit changed nothing there (the controller keeps some keys within narrower limits
// than the field's, and the field refuses to step past what it committed itself).
Item {
    id: watch

    required property Item scope

    signal focusLeft()

    readonly property Item _focusItem: Window.activeFocusItem
    property Item _previous: null

    function _isInside(item) {
        for (let it = item; it; it = it.parent) {
            if (it === scope)
                return true
        }
        return false
    }

    function _report() {
        focusLeft()
    }

    width: 0
    height: 0
    visible: false

    on_FocusItemChanged: {
        if (_isInside(_previous))
            Qt.callLater(_report)
        _previous = _focusItem
    }
}
