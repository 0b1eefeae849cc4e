.pragma library

// Return, Enter or Space without modifiers: the keys that press a focused header button.
function isActivationKey(event) {
    const modifiers = event.modifiers & ~Qt.KeypadModifier
    return modifiers === Qt.NoModifier
           && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
}
